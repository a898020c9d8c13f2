#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/VirtualComponent.hpp"
#include "ModelKit/Workspace/Barrel.hpp"
#include "Platform/Json/Coding.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ModelKit {

class ComponentAnnotation;
class ComponentUsageStatistics;
class NoteKind;
class PendingApprovalScreen;
class Screen;
class Section;
class Tag;
class TagGroup;
class VariantGroup;
class VirtualComponentUsageStatistics;

// A container of screens and components for one product. It reads its own keys beside the container's and indexes
// its sections, screens and tags by identifier (a later duplicate replaces an earlier one); it is written as a
// container, so none of its own fields is ever written.
//
// Its parts point back to it: sections, component annotations and tag groups to the project, screens through their
// container reference. Each screen holds the first of the project's variant groups that lists it, and each tag
// the first tag group that lists it. Assigning a part re-links what its setter says and nothing else.
class Project : public Barrel {
public:
    class StyleguideLink;
    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/ProjectPartial.hpp).
    class Partial;

    enum class ProjectKind { normal, onboarding };

    struct ProjectCodingKeys {
        static constexpr std::string_view isPublic = "public", noteKinds = "noteTypes", sections = "sections",
                                          screens = "screens", styleguideLink = "styleguideLink",
                                          variantGroups = "variantGroups", projectKind = "kind",
                                          componentAnnotations = "componentAnnotations", tags = "tags",
                                          tagGroups = "tagGroups";
    };

    template <class Value> using ByIdentifier = std::unordered_map<Identifier, std::shared_ptr<Value>>;
    template <class Value> using BySourceIdentifier = std::unordered_map<Identifier, std::shared_ptr<Value>>;
    using NoteKinds = std::vector<std::shared_ptr<NoteKind>>;
    using VariantGroups = std::vector<std::shared_ptr<VariantGroup>>;
    using ComponentAnnotations = std::vector<std::shared_ptr<ComponentAnnotation>>;
    using TagGroups = std::vector<std::shared_ptr<TagGroup>>;

    // Read, never written, like every field of the project's own.
    std::optional<bool> isPublic;
    std::optional<NoteKinds> noteKinds;
    // Whatever a user of the model assigns; never coded.
    std::optional<std::vector<Identifier>> rootSectionIdentifiers;
    // Unreadable links are left out.
    std::shared_ptr<StyleguideLink> styleguideLink;
    // Anything unreadable reads as `normal`.
    ProjectKind projectKind = ProjectKind::normal;
    // Whatever a user of the model assigns; never coded.
    std::optional<std::vector<std::shared_ptr<PendingApprovalScreen>>> screensPendingApproval;
    // Never coded; decoding leaves them empty.
    BySourceIdentifier<ComponentUsageStatistics> componentUsageStatisticsBySourceIdentifiers;
    BySourceIdentifier<VirtualComponentUsageStatistics> virtualComponentUsageStatisticsBySourceIdentifiers;
    BySourceIdentifier<VirtualComponent> virtualComponentsBySourceIdentifiers;
    // What the factory takes, by name; a field that may be absent is absent unless given.
    struct Fields {
        Identifier identifier{};
        std::string name{};
        std::string description{};
        std::optional<Status> status{};
        platform::Date createDate{};
        platform::Date updateDate{};
        std::optional<Kind> kind{};
        std::optional<double> densityScale{};
        std::optional<Colors> colors{};
        std::optional<TextStyles> textStyles{};
        std::optional<SpacingSections> spacingSections{};
        std::optional<ComponentSections> componentSections{};
        std::shared_ptr<REMPreferences> remPreferences{};
        Members members{};
        std::optional<platform::Url> thumbnailURL{};
        std::shared_ptr<Integration> integration{};
        std::optional<bool> isPublic{};
        std::optional<NoteKinds> noteKinds{};
        std::optional<ByIdentifier<Section>> sectionsByIdentifier{};
        std::optional<ByIdentifier<Screen>> screensByIdentifier{};
        std::shared_ptr<StyleguideLink> styleguideLink{};
        std::optional<ConnectedComponents> connectedComponents{};
        std::shared_ptr<WorkflowStatus> workflowStatus{};
        std::optional<VariantGroups> variantGroups{};
        std::optional<std::int64_t> maxMemberCount{};
        std::optional<Flows> flows{};
        std::optional<ComponentAnnotations> componentAnnotations{};
        std::optional<ByIdentifier<Tag>> tagsByIdentifier{};
        std::optional<TagGroups> tagGroups{};
        ProjectKind projectKind = ProjectKind::normal;
        BySourceIdentifier<ComponentUsageStatistics> componentUsageStatisticsBySourceIdentifiers{};
        BySourceIdentifier<VirtualComponentUsageStatistics> virtualComponentUsageStatisticsBySourceIdentifiers{};
        BySourceIdentifier<VirtualComponent> virtualComponentsBySourceIdentifiers{};
    };

    // A project starts without metadata and variable collections. Its factory hides the container's.
    static std::shared_ptr<Project> make(Fields fields);
    // Reads "kind", then the container's keys, then its own keys; "kind" and "styleguideLink" never fail.
    static std::shared_ptr<Project> decode(const platform::json::Decoder& decoder);

    // Each section points back to this project.
    const std::optional<ByIdentifier<Section>>& sectionsByIdentifier() const { return sectionsByIdentifier_.get(); }
    void setSectionsByIdentifier(std::optional<ByIdentifier<Section>> sectionsByIdentifier);
    void modifySectionsByIdentifier(const std::function<void(std::optional<ByIdentifier<Section>>&)>& change);

    // Each screen takes this project as its container; the screens' variant groups are left as they are.
    const std::optional<ByIdentifier<Screen>>& screensByIdentifier() const { return screensByIdentifier_.get(); }
    void setScreensByIdentifier(std::optional<ByIdentifier<Screen>> screensByIdentifier);
    void modifyScreensByIdentifier(const std::function<void(std::optional<ByIdentifier<Screen>>&)>& change);

    // Every screen takes its variant group again from the new list; no list clears them all.
    const std::optional<VariantGroups>& variantGroups() const { return variantGroups_.get(); }
    void setVariantGroups(std::optional<VariantGroups> variantGroups);
    void modifyVariantGroups(const std::function<void(std::optional<VariantGroups>&)>& change);

    // Each annotation points back to this project.
    const std::optional<ComponentAnnotations>& componentAnnotations() const { return componentAnnotations_.get(); }
    void setComponentAnnotations(std::optional<ComponentAnnotations> componentAnnotations);
    void modifyComponentAnnotations(const std::function<void(std::optional<ComponentAnnotations>&)>& change);

    // Every tag takes its group again from the current tag groups.
    const std::optional<ByIdentifier<Tag>>& tagsByIdentifier() const { return tagsByIdentifier_.get(); }
    void setTagsByIdentifier(std::optional<ByIdentifier<Tag>> tagsByIdentifier);
    void modifyTagsByIdentifier(const std::function<void(std::optional<ByIdentifier<Tag>>&)>& change);

    // Each group points back to this project; the tags' groups are left as they are.
    const std::optional<TagGroups>& tagGroups() const { return tagGroups_.get(); }
    void setTagGroups(std::optional<TagGroups> tagGroups);
    void modifyTagGroups(const std::function<void(std::optional<TagGroups>&)>& change);

private:
    // The parts' classes are declared in files of their own; their back-references are named beside the
    // project's code.
    struct SectionsPointBack;
    struct ScreensPointBack;
    struct ComponentAnnotationsPointBack;
    struct TagGroupsPointBack;

    Project() = default;
    void linkScreensToVariantGroups();
    void linkTagsToTagGroups();

    ChildList<std::optional<ByIdentifier<Section>>, SectionsPointBack, "Project.sections"> sectionsByIdentifier_;
    ChildList<std::optional<ByIdentifier<Screen>>, ScreensPointBack, "Project.screens"> screensByIdentifier_;
    ChildList<std::optional<VariantGroups>, NoBackReference, "Project.variantGroups"> variantGroups_;
    ChildList<std::optional<ComponentAnnotations>, ComponentAnnotationsPointBack, "Project.componentAnnotations">
        componentAnnotations_;
    ChildList<std::optional<ByIdentifier<Tag>>, NoBackReference, "Project.tags"> tagsByIdentifier_;
    ChildList<std::optional<TagGroups>, TagGroupsPointBack, "Project.tagGroups"> tagGroups_;
};

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Project::ProjectKind> =
    platform::json::stringRawValues<ModelKit::Project::ProjectKind>({
        {ModelKit::Project::ProjectKind::normal, "default"},
        {ModelKit::Project::ProjectKind::onboarding, "onboarding"},
    });
