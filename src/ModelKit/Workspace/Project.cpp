/*
 * Builds projects from ready values or from JSON and keeps their parts linked as the lists change.
 * Both factories fill an empty project and then pass its parts through the same child lists, which
 * set the back-references named below. Variant groups and tag groups are matched to screens and
 * tags by a search over identifiers, and the result is stored on the screen or tag. That search
 * runs only when variant groups or tags are assigned or modified, so screens must be in place
 * before variant groups, and tag groups before tags.
 */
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

// These name the member through which a part refers back to its project. They are defined here
// because a member pointer such as &Section::project needs the complete class, while the header
// only forward-declares the parts.
struct Project::SectionsPointBack : BackReference<&Section::project> {};
struct Project::ScreensPointBack : BackReference<&Screen::barrel> {};
struct Project::ComponentAnnotationsPointBack : BackReference<&ComponentAnnotation::project> {};
struct Project::TagGroupsPointBack : BackReference<&TagGroup::project> {};

using platform::Date;
using platform::Url;
using platform::json::Decoder;

namespace {

// Indexes the elements by identifier in list order, so that a later duplicate replaces an earlier one.
template <class Value>
std::optional<Project::ByIdentifier<Value>>
byIdentifier(const std::optional<std::vector<std::shared_ptr<Value>>>& elements) {
    // An absent list stays absent instead of becoming an empty map, so callers can still tell the
    // two apart.
    if (!elements) {
        return std::nullopt;
    }
    Project::ByIdentifier<Value> indexed;
    // With two elements sharing identifier "a", the second takes the slot and the first is dropped
    // here, before the child list could link it to the project. Elements must not be null, since
    // their identifier is read directly.
    for (const auto& element : *elements) {
        indexed.insert_or_assign(element->identifier, element);
    }
    return indexed;
}

// Scans the groups in list order and stops at the first match, so the order of the groups decides
// when several list the same screen. Returns null when there are no groups or none matches.
std::shared_ptr<VariantGroup> firstGroupListing(const Screen& screen,
                                                const std::optional<Project::VariantGroups>& variantGroups) {
    if (!variantGroups) {
        return nullptr;
    }
    for (const auto& group : *variantGroups) {
        for (const auto& entry : group->screens) {
            // Identifiers are compared, not pointers, so a group may hold a different object for
            // the same screen and still match.
            if (entry->identifier == screen.identifier) {
                return group;
            }
        }
    }
    return nullptr;
}

// Works like the screen search above, except that a tag group lists plain identifiers, so no tag
// objects are needed to match.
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

std::shared_ptr<Project> Project::make(Fields fields) {
    // The project gets its shared owner before any part is assigned, because a section holds a
    // weak_ptr to it and a weak_ptr can only be made from an existing owner.
    std::shared_ptr<Project> project(new Project());
    project->projectKind = fields.projectKind;
    project->componentUsageStatisticsBySourceIdentifiers =
        std::move(fields.componentUsageStatisticsBySourceIdentifiers);
    project->virtualComponentUsageStatisticsBySourceIdentifiers =
        std::move(fields.virtualComponentUsageStatisticsBySourceIdentifiers);
    project->virtualComponentsBySourceIdentifiers = std::move(fields.virtualComponentsBySourceIdentifiers);
    project->setContainerFields(fields);
    project->isPublic = fields.isPublic;
    project->noteKinds = std::move(fields.noteKinds);
    project->sectionsByIdentifier_.assign(*project, std::move(fields.sectionsByIdentifier));
    project->screensByIdentifier_.assign(*project, std::move(fields.screensByIdentifier));
    project->styleguideLink = std::move(fields.styleguideLink);
    // Must follow the screens: the setter walks the stored screens, and with none stored yet no
    // screen would receive its group.
    project->setVariantGroups(std::move(fields.variantGroups));
    project->componentAnnotations_.assign(*project, std::move(fields.componentAnnotations));
    // Must precede the tags, whose setter looks each tag up in the tag groups stored at that
    // moment. In the reverse order the tags would be linked against no groups and end up with
    // null.
    project->tagGroups_.assign(*project, std::move(fields.tagGroups));
    project->setTagsByIdentifier(std::move(fields.tagsByIdentifier));
    return project;
}

// Follows the same assignment order as the factory above, for the same linking reasons. Fields
// without a key, such as the usage statistics, keep their defaults.
std::shared_ptr<Project> Project::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Project> project(new Project());
    // A missing or unknown kind falls back to normal, so it does not stop the project from being
    // read.
    project->projectKind =
        keys.decodeLeniently<ProjectKind>(ProjectCodingKeys::projectKind).value_or(ProjectKind::normal);
    project->decodeContainerKeys(decoder);
    project->isPublic = keys.decodeIfPresent<bool>(ProjectCodingKeys::isPublic);
    project->noteKinds = keys.decodeIfPresent<NoteKinds>(ProjectCodingKeys::noteKinds);
    project->sectionsByIdentifier_.assign(
        *project,
        byIdentifier(keys.decodeIfPresent<std::vector<std::shared_ptr<Section>>>(ProjectCodingKeys::sections)));
    project->screensByIdentifier_.assign(
        *project, byIdentifier(keys.decodeIfPresent<std::vector<std::shared_ptr<Screen>>>(ProjectCodingKeys::screens)));
    // Runs even when the key is absent; the empty result then resets the variant group of the
    // screens just stored.
    project->setVariantGroups(keys.decodeIfPresent<VariantGroups>(ProjectCodingKeys::variantGroups));
    project->componentAnnotations_.assign(
        *project, keys.decodeIfPresent<ComponentAnnotations>(ProjectCodingKeys::componentAnnotations));
    // A link that cannot be read leaves a null pointer, and the rest of the project is still
    // decoded.
    project->styleguideLink = keys.decodeLeniently<std::shared_ptr<StyleguideLink>>(ProjectCodingKeys::styleguideLink);
    project->tagGroups_.assign(*project, keys.decodeIfPresent<TagGroups>(ProjectCodingKeys::tagGroups));
    project->setTagsByIdentifier(
        byIdentifier(keys.decodeIfPresent<std::vector<std::shared_ptr<Tag>>>(ProjectCodingKeys::tags)));
    return project;
}

void Project::setSectionsByIdentifier(std::optional<ByIdentifier<Section>> sectionsByIdentifier) {
    sectionsByIdentifier_.assign(*this, std::move(sectionsByIdentifier));
}

void Project::modifySectionsByIdentifier(const std::function<void(std::optional<ByIdentifier<Section>>&)>& change) {
    sectionsByIdentifier_.modify(*this, change);
}

// Does not search the variant groups. To give new screens their groups, assign the variant groups
// again afterwards.
void Project::setScreensByIdentifier(std::optional<ByIdentifier<Screen>> screensByIdentifier) {
    screensByIdentifier_.assign(*this, std::move(screensByIdentifier));
}

void Project::modifyScreensByIdentifier(const std::function<void(std::optional<ByIdentifier<Screen>>&)>& change) {
    screensByIdentifier_.modify(*this, change);
}

void Project::setVariantGroups(std::optional<VariantGroups> variantGroups) {
    variantGroups_.assign(*this, std::move(variantGroups));
    linkScreensToVariantGroups();
}

void Project::modifyVariantGroups(const std::function<void(std::optional<VariantGroups>&)>& change) {
    // The relinking is handed over as a callback because the change edits the stored list in
    // place, and the screens must be matched against the edited list.
    variantGroups_.modify(*this, change, [this] { linkScreensToVariantGroups(); });
}

void Project::setComponentAnnotations(std::optional<ComponentAnnotations> componentAnnotations) {
    componentAnnotations_.assign(*this, std::move(componentAnnotations));
}

void Project::modifyComponentAnnotations(const std::function<void(std::optional<ComponentAnnotations>&)>& change) {
    componentAnnotations_.modify(*this, change);
}

void Project::setTagsByIdentifier(std::optional<ByIdentifier<Tag>> tagsByIdentifier) {
    tagsByIdentifier_.assign(*this, std::move(tagsByIdentifier));
    linkTagsToTagGroups();
}

void Project::modifyTagsByIdentifier(const std::function<void(std::optional<ByIdentifier<Tag>>&)>& change) {
    tagsByIdentifier_.modify(*this, change, [this] { linkTagsToTagGroups(); });
}

// Leaves the tags' stored groups alone. When both change, set the tag groups first and the tags
// second, so that the tags are matched against the new groups.
void Project::setTagGroups(std::optional<TagGroups> tagGroups) {
    tagGroups_.assign(*this, std::move(tagGroups));
}

void Project::modifyTagGroups(const std::function<void(std::optional<TagGroups>&)>& change) {
    tagGroups_.modify(*this, change);
}

// A screen that no group lists loses whatever variant group it read itself.
void Project::linkScreensToVariantGroups() {
    // If group A lists screens 1 and 2 and group B lists 2 and 3, screen 2 gets A, screen 3 gets B
    // and screen 4 gets null.
    forEachChild(screensByIdentifier_.get(),
                 [&](const auto& screen) { screen->variantGroup = firstGroupListing(*screen, variantGroups_.get()); });
}

// Overwrites the group of each stored tag, so a tag that no group lists ends up with null even if
// it had a group before.
void Project::linkTagsToTagGroups() {
    forEachChild(tagsByIdentifier_.get(),
                 [&](const auto& tag) { tag->tagGroup = firstGroupListing(*tag, tagGroups_.get()); });
}

} // namespace ModelKit
