#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/TextStyle.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "ModelKit/Service/Integration.hpp"
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

class BarrelColor;
class BarrelMember;
class BarrelTextStyle;
class Color;
class ComponentSection;
class ConnectedComponent;
class Extension;
class Flow;
class Metadata;
class Organization;
class REMPreferences;
class SpacingSection;
class VariableCollection;
class WorkflowStatus;

// The container of screens and components, base of projects and styleguides. It reads the service's full form and
// writes a narrow update form. The children of six of its lists point back to it: whenever the container is built
// or decoded, and whenever one of those lists is assigned or changed, which re-links that list alone.
class Barrel : public std::enable_shared_from_this<Barrel> {
public:
    // The target platform of a container; also the platform option of the export command.
    enum class Kind { android, iOS, web, macOS, base };
    enum class Status { active, archived };
    // Where the connected components were last changed; never coded.
    enum class ConnectedComponentLatestSource { cli, web };

    // A text style found in a design document and offered for a container's text styles. Copies share the one
    // text-style object.
    struct CandidateTextStyle {
        struct CodingKeys {
            static constexpr std::string_view name = "name";
            static constexpr std::string_view sourceIdentifier = "sourceId";
        };

        std::string name;
        std::optional<Identifier> sourceIdentifier;
        std::shared_ptr<TextStyle> textStyle;

        // The text style's keys sit beside "name" and "sourceId" in the same object; the text style read is
        // always exactly a TextStyle.
        static CandidateTextStyle decode(const platform::json::Decoder& decoder);
        // Writes through the text style's own (possibly overridden) encoder into the same object; a candidate
        // without its text style fails with an EncodingError.
        void encode(platform::json::Encoder& encoder) const;
    };

    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", name = "name", description = "description",
                                          status = "status", createDate = "created", updateDate = "updated",
                                          kind = "type", densityScale = "densityScale", colors = "colors",
                                          textStyles = "textStyles", spacingSections = "spacingSections",
                                          componentSections = "componentSections", remPreferences = "remPreferences",
                                          members = "users", thumbnailURL = "thumbnail", integration = "integration",
                                          connectedComponents = "connectedComponents",
                                          workflowStatus = "workflowStatus", maxMemberCount = "maxUserLimit",
                                          metadata = "metadata", flows = "flows",
                                          connectedComponentLatestSource = "latestSource",
                                          variableCollections = "variableCollections";
    };

    using Colors = std::vector<std::shared_ptr<BarrelColor>>;
    using TextStyles = std::vector<std::shared_ptr<BarrelTextStyle>>;
    using SpacingSections = std::vector<std::shared_ptr<SpacingSection>>;
    using ComponentSections = std::vector<std::shared_ptr<ComponentSection>>;
    using Members = std::vector<std::shared_ptr<BarrelMember>>;
    using Extensions = std::vector<std::shared_ptr<Extension>>;
    using ConnectedComponents = std::vector<std::shared_ptr<ConnectedComponent>>;
    using Flows = std::vector<std::shared_ptr<Flow>>;
    using VariableCollections = std::vector<std::shared_ptr<VariableCollection>>;

    // The encoder writes the name, the kind, the density scale and the thumbnail, and for the extension the colours,
    // text styles, spacing and component sections; every other field is read only or kept in memory only.
    Identifier identifier;
    std::string name;
    std::string description;
    std::optional<Status> status;
    platform::Date createDate;
    platform::Date updateDate;
    std::optional<Kind> kind;
    std::optional<double> densityScale;
    std::optional<Colors> colors;
    std::optional<TextStyles> textStyles;
    std::shared_ptr<REMPreferences> remPreferences;
    std::optional<platform::Url> thumbnailURL;
    std::shared_ptr<Integration> integration;
    // Kept in memory only, down to the Jira workspace, and so is the latest source of the connected components.
    std::optional<Extensions> extensions;
    std::optional<std::vector<std::shared_ptr<Color>>> candidateColors;
    std::optional<std::vector<CandidateTextStyle>> candidateTextStyles;
    // An organization is a document of its own: the container never reads or writes it.
    std::shared_ptr<Organization> organization;
    std::optional<Extensions> localExtensions;
    std::optional<std::vector<std::shared_ptr<Integration::Emoji>>> emojis;
    std::shared_ptr<Integration::Jira::Workspace> jiraIntegrationWorkspace;
    std::shared_ptr<WorkflowStatus> workflowStatus;
    std::optional<std::int64_t> maxMemberCount;
    std::shared_ptr<Metadata> metadata;
    std::optional<ConnectedComponentLatestSource> connectedComponentLatestSource;

    virtual ~Barrel() = default;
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
        std::optional<ConnectedComponents> connectedComponents{};
        std::shared_ptr<WorkflowStatus> workflowStatus{};
        std::optional<std::int64_t> maxMemberCount{};
        std::shared_ptr<Metadata> metadata{};
        std::optional<Flows> flows{};
        std::optional<VariableCollections> variableCollections{};
    };

    // The fields kept in memory only start absent.
    static std::shared_ptr<Barrel> make(Fields fields);
    // The status, the kind and the density scale are lenient; a missing update date is the creation date.
    static std::shared_ptr<Barrel> decode(const platform::json::Decoder& decoder);
    // Writes the name, the kind, the density scale and the thumbnail; the colours, text styles, spacing and
    // component sections only with the `forExtension` option.
    virtual void encode(platform::json::Encoder& encoder) const;

    const std::optional<SpacingSections>& spacingSections() const { return spacingSections_.get(); }
    void setSpacingSections(std::optional<SpacingSections> spacingSections);
    void modifySpacingSections(const std::function<void(std::optional<SpacingSections>&)>& change);

    // Each top-level section passes the container down to every section and component below it.
    const std::optional<ComponentSections>& componentSections() const { return componentSections_.get(); }
    void setComponentSections(std::optional<ComponentSections> componentSections);
    void modifyComponentSections(const std::function<void(std::optional<ComponentSections>&)>& change);

    const Members& members() const { return members_.get(); }
    void setMembers(Members members);
    void modifyMembers(const std::function<void(Members&)>& change);

    const std::optional<ConnectedComponents>& connectedComponents() const { return connectedComponents_.get(); }
    void setConnectedComponents(std::optional<ConnectedComponents> connectedComponents);
    void modifyConnectedComponents(const std::function<void(std::optional<ConnectedComponents>&)>& change);

    const std::optional<Flows>& flows() const { return flows_.get(); }
    void setFlows(std::optional<Flows> flows);
    void modifyFlows(const std::function<void(std::optional<Flows>&)>& change);

    const std::optional<VariableCollections>& variableCollections() const { return variableCollections_.get(); }
    void setVariableCollections(std::optional<VariableCollections> variableCollections);
    void modifyVariableCollections(const std::function<void(std::optional<VariableCollections>&)>& change);

protected:
    Barrel() = default;
    Barrel(const Barrel&) = delete;
    Barrel& operator=(const Barrel&) = delete;

    // Takes the container's fields from a factory's fields, which name them as the container's own do, and links
    // the children. Metadata and variable collections are given to the plain container's factory only.
    template <class ContainerFields> void setContainerFields(ContainerFields& fields);
    // Reads the container's keys from a kind of container's object and links the children.
    void decodeContainerKeys(const platform::json::Decoder& decoder);

private:
    // The children's classes are only declared here; their back-references are named beside the container's code.
    struct SpacingSectionsPointBack;
    struct ComponentSectionsPointBack;
    struct MembersPointBack;
    struct ConnectedComponentsPointBack;
    struct FlowsPointBack;
    struct VariableCollectionsPointBack;

    ChildList<std::optional<SpacingSections>, SpacingSectionsPointBack, "Barrel.spacingSections"> spacingSections_;
    ChildList<std::optional<ComponentSections>, ComponentSectionsPointBack, "Barrel.componentSections">
        componentSections_;
    ChildList<Members, MembersPointBack, "Barrel.members"> members_;
    ChildList<std::optional<ConnectedComponents>, ConnectedComponentsPointBack, "Barrel.connectedComponents">
        connectedComponents_;
    ChildList<std::optional<Flows>, FlowsPointBack, "Barrel.flows"> flows_;
    ChildList<std::optional<VariableCollections>, VariableCollectionsPointBack, "Barrel.variableCollections">
        variableCollections_;
};

template <class ContainerFields> void Barrel::setContainerFields(ContainerFields& fields) {
    identifier = std::move(fields.identifier);
    name = std::move(fields.name);
    description = std::move(fields.description);
    status = fields.status;
    createDate = fields.createDate;
    updateDate = fields.updateDate;
    kind = fields.kind;
    densityScale = fields.densityScale;
    colors = std::move(fields.colors);
    textStyles = std::move(fields.textStyles);
    setSpacingSections(std::move(fields.spacingSections));
    setComponentSections(std::move(fields.componentSections));
    remPreferences = std::move(fields.remPreferences);
    setMembers(std::move(fields.members));
    thumbnailURL = std::move(fields.thumbnailURL);
    integration = std::move(fields.integration);
    setConnectedComponents(std::move(fields.connectedComponents));
    workflowStatus = std::move(fields.workflowStatus);
    maxMemberCount = fields.maxMemberCount;
    setFlows(std::move(fields.flows));
}

} // namespace ModelKit

template <>
inline constexpr auto
    platform::json::rawValues<ModelKit::Barrel::Kind> = platform::json::stringRawValues<ModelKit::Barrel::Kind>({
        {ModelKit::Barrel::Kind::android, "android"},
        {ModelKit::Barrel::Kind::iOS, "ios"},
        {ModelKit::Barrel::Kind::web, "web"},
        {ModelKit::Barrel::Kind::macOS, "osx"},
        {ModelKit::Barrel::Kind::base, "base"},
    });

template <>
inline constexpr auto
    platform::json::rawValues<ModelKit::Barrel::Status> = platform::json::stringRawValues<ModelKit::Barrel::Status>({
        {ModelKit::Barrel::Status::active, "active"},
        {ModelKit::Barrel::Status::archived, "archived"},
    });

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Barrel::ConnectedComponentLatestSource> =
    platform::json::stringRawValues<ModelKit::Barrel::ConnectedComponentLatestSource>({
        {ModelKit::Barrel::ConnectedComponentLatestSource::cli, "cli"},
        {ModelKit::Barrel::ConnectedComponentLatestSource::web, "web"},
    });
