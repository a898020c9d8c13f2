#include "ModelKit/Workspace/Project.hpp"

#include "ModelKit/Collaboration/ComponentAnnotation.hpp"
#include "ModelKit/Collaboration/NoteKind.hpp"
#include "ModelKit/Design/Screen.hpp"
#include "ModelKit/Design/VariantGroup.hpp"
#include "ModelKit/Workspace/ProjectStyleguideLink.hpp"
#include "ModelKit/Workspace/Section.hpp"
#include "ModelKit/Workspace/Tag.hpp"
#include "ModelKit/Workspace/TagGroup.hpp"

#include <algorithm>

namespace ModelKit {

using platform::Date;
using platform::Url;
using platform::json::Decoder;

namespace {

// Indexes the elements by identifier in list order, so that a later duplicate replaces an earlier one.
template <class Value>
std::optional<Project::ByIdentifier<Value>>
byIdentifier(const std::optional<std::vector<std::shared_ptr<Value>>>& elements) {
    if (!elements) {
        return std::nullopt;
    }
    Project::ByIdentifier<Value> indexed;
    for (const auto& element : *elements) {
        indexed.insert_or_assign(element->identifier, element);
    }
    return indexed;
}

std::shared_ptr<VariantGroup> firstGroupListing(const Screen& screen,
                                                const std::optional<Project::VariantGroups>& variantGroups) {
    if (!variantGroups) {
        return nullptr;
    }
    for (const auto& group : *variantGroups) {
        for (const auto& entry : group->screens) {
            if (entry->identifier == screen.identifier) {
                return group;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<TagGroup> firstGroupListing(const Tag& tag, const std::optional<Project::TagGroups>& tagGroups) {
    if (!tagGroups) {
        return nullptr;
    }
    for (const auto& group : *tagGroups) {
        if (std::ranges::find(group->tagIdentifiers, tag.identifier) != group->tagIdentifiers.end()) {
            return group;
        }
    }
    return nullptr;
}

} // namespace

std::shared_ptr<Project> Project::make(
    Identifier identifier, std::string name, std::string description, std::optional<Status> status, Date createDate,
    Date updateDate, std::optional<Kind> kind, std::optional<double> densityScale, std::optional<Colors> colors,
    std::optional<TextStyles> textStyles, std::optional<SpacingSections> spacingSections,
    std::optional<ComponentSections> componentSections, std::shared_ptr<REMPreferences> remPreferences, Members members,
    std::optional<Url> thumbnailURL, std::shared_ptr<Integration> integration, std::optional<bool> isPublic,
    std::optional<NoteKinds> noteKinds, std::optional<ByIdentifier<Section>> sectionsByIdentifier,
    std::optional<ByIdentifier<Screen>> screensByIdentifier, std::shared_ptr<StyleguideLink> styleguideLink,
    std::optional<ConnectedComponents> connectedComponents, std::shared_ptr<WorkflowStatus> workflowStatus,
    std::optional<VariantGroups> variantGroups, std::optional<std::int64_t> maxMemberCount, std::optional<Flows> flows,
    std::optional<ComponentAnnotations> componentAnnotations, std::optional<ByIdentifier<Tag>> tagsByIdentifier,
    std::optional<TagGroups> tagGroups, ProjectKind projectKind,
    BySourceIdentifier<ComponentUsageStatistics> componentUsageStatisticsBySourceIdentifiers,
    BySourceIdentifier<VirtualComponentUsageStatistics> virtualComponentUsageStatisticsBySourceIdentifiers,
    BySourceIdentifier<VirtualComponent> virtualComponentsBySourceIdentifiers) {
    std::shared_ptr<Project> project(new Project());
    project->projectKind = projectKind;
    project->componentUsageStatisticsBySourceIdentifiers = std::move(componentUsageStatisticsBySourceIdentifiers);
    project->virtualComponentUsageStatisticsBySourceIdentifiers =
        std::move(virtualComponentUsageStatisticsBySourceIdentifiers);
    project->virtualComponentsBySourceIdentifiers = std::move(virtualComponentsBySourceIdentifiers);
    project->setContainerFields(std::move(identifier), std::move(name), std::move(description), status, createDate,
                                updateDate, kind, densityScale, std::move(colors), std::move(textStyles),
                                std::move(spacingSections), std::move(componentSections), std::move(remPreferences),
                                std::move(members), std::move(thumbnailURL), std::move(integration),
                                std::move(connectedComponents), std::move(workflowStatus), maxMemberCount, nullptr,
                                std::move(flows), std::nullopt);
    project->isPublic = isPublic;
    project->noteKinds = std::move(noteKinds);
    project->sectionsByIdentifier_ = std::move(sectionsByIdentifier);
    project->screensByIdentifier_ = std::move(screensByIdentifier);
    project->styleguideLink = std::move(styleguideLink);
    project->variantGroups_ = std::move(variantGroups);
    project->componentAnnotations_ = std::move(componentAnnotations);
    project->tagsByIdentifier_ = std::move(tagsByIdentifier);
    project->tagGroups_ = std::move(tagGroups);
    project->linkParts();
    return project;
}

std::shared_ptr<Project> Project::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Project> project(new Project());
    project->projectKind =
        keys.decodeLeniently<ProjectKind>(ProjectCodingKeys::projectKind).value_or(ProjectKind::normal);
    project->decodeContainerKeys(decoder);
    project->isPublic = keys.decodeIfPresent<bool>(ProjectCodingKeys::isPublic);
    project->noteKinds = keys.decodeIfPresent<NoteKinds>(ProjectCodingKeys::noteKinds);
    project->sectionsByIdentifier_ =
        byIdentifier(keys.decodeIfPresent<std::vector<std::shared_ptr<Section>>>(ProjectCodingKeys::sections));
    project->screensByIdentifier_ =
        byIdentifier(keys.decodeIfPresent<std::vector<std::shared_ptr<Screen>>>(ProjectCodingKeys::screens));
    project->variantGroups_ = keys.decodeIfPresent<VariantGroups>(ProjectCodingKeys::variantGroups);
    project->componentAnnotations_ =
        keys.decodeIfPresent<ComponentAnnotations>(ProjectCodingKeys::componentAnnotations);
    project->styleguideLink = keys.decodeLeniently<std::shared_ptr<StyleguideLink>>(ProjectCodingKeys::styleguideLink);
    project->tagGroups_ = keys.decodeIfPresent<TagGroups>(ProjectCodingKeys::tagGroups);
    project->tagsByIdentifier_ =
        byIdentifier(keys.decodeIfPresent<std::vector<std::shared_ptr<Tag>>>(ProjectCodingKeys::tags));
    project->linkParts();
    return project;
}

void Project::setSectionsByIdentifier(std::optional<ByIdentifier<Section>> sectionsByIdentifier) {
    sectionsByIdentifier_ = std::move(sectionsByIdentifier);
    linkSections();
}

void Project::modifySectionsByIdentifier(const std::function<void(std::optional<ByIdentifier<Section>>&)>& change) {
    change(sectionsByIdentifier_);
    linkSections();
}

void Project::setScreensByIdentifier(std::optional<ByIdentifier<Screen>> screensByIdentifier) {
    screensByIdentifier_ = std::move(screensByIdentifier);
    linkScreensToContainer();
}

void Project::modifyScreensByIdentifier(const std::function<void(std::optional<ByIdentifier<Screen>>&)>& change) {
    change(screensByIdentifier_);
    linkScreensToContainer();
}

void Project::setVariantGroups(std::optional<VariantGroups> variantGroups) {
    variantGroups_ = std::move(variantGroups);
    linkScreensToVariantGroups();
}

void Project::modifyVariantGroups(const std::function<void(std::optional<VariantGroups>&)>& change) {
    change(variantGroups_);
    linkScreensToVariantGroups();
}

void Project::setComponentAnnotations(std::optional<ComponentAnnotations> componentAnnotations) {
    componentAnnotations_ = std::move(componentAnnotations);
    linkComponentAnnotations();
}

void Project::modifyComponentAnnotations(const std::function<void(std::optional<ComponentAnnotations>&)>& change) {
    change(componentAnnotations_);
    linkComponentAnnotations();
}

void Project::setTagsByIdentifier(std::optional<ByIdentifier<Tag>> tagsByIdentifier) {
    tagsByIdentifier_ = std::move(tagsByIdentifier);
    linkTagsToTagGroups();
}

void Project::modifyTagsByIdentifier(const std::function<void(std::optional<ByIdentifier<Tag>>&)>& change) {
    change(tagsByIdentifier_);
    linkTagsToTagGroups();
}

void Project::setTagGroups(std::optional<TagGroups> tagGroups) {
    tagGroups_ = std::move(tagGroups);
    linkTagGroups();
}

void Project::modifyTagGroups(const std::function<void(std::optional<TagGroups>&)>& change) {
    change(tagGroups_);
    linkTagGroups();
}

std::weak_ptr<Project> Project::weakSelf() {
    return std::static_pointer_cast<Project>(shared_from_this());
}

void Project::linkParts() {
    linkComponentAnnotations();
    linkSections();
    linkScreensToContainer();
    linkScreensToVariantGroups();
    linkTagGroups();
    linkTagsToTagGroups();
}

void Project::linkSections() {
    if (!sectionsByIdentifier_) {
        return;
    }
    for (const auto& [identifier, section] : *sectionsByIdentifier_) {
        section->project = weakSelf();
    }
}

void Project::linkScreensToContainer() {
    if (!screensByIdentifier_) {
        return;
    }
    for (const auto& [identifier, screen] : *screensByIdentifier_) {
        screen->barrel = weak_from_this();
    }
}

// A screen that no group lists loses whatever variant group it read itself.
void Project::linkScreensToVariantGroups() {
    if (!screensByIdentifier_) {
        return;
    }
    for (const auto& [identifier, screen] : *screensByIdentifier_) {
        screen->variantGroup = firstGroupListing(*screen, variantGroups_);
    }
}

void Project::linkComponentAnnotations() {
    if (!componentAnnotations_) {
        return;
    }
    for (const auto& annotation : *componentAnnotations_) {
        annotation->project = weakSelf();
    }
}

void Project::linkTagGroups() {
    if (!tagGroups_) {
        return;
    }
    for (const auto& group : *tagGroups_) {
        group->project = weakSelf();
    }
}

void Project::linkTagsToTagGroups() {
    if (!tagsByIdentifier_) {
        return;
    }
    for (const auto& [identifier, tag] : *tagsByIdentifier_) {
        tag->tagGroup = firstGroupListing(*tag, tagGroups_);
    }
}

} // namespace ModelKit
