#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Workspace/Barrel.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ModelKit {

// A container of the shared components and styles that projects link to, with its place among styleguides.
// Screens and components of a styleguide have their service paths below "styleguides/".
class Styleguide : public Barrel {
public:
    class LinkedProject;
    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/StyleguidePartial.hpp).
    class Partial;

    struct StyleguideCodingKeys {
        static constexpr std::string_view parentIdentifier = "parent", ancestorIdentifiers = "ancestors";
    };

    std::optional<Identifier> parentIdentifier;
    // Read, never written.
    std::vector<Identifier> ancestorIdentifiers;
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
        std::optional<Identifier> parentIdentifier{};
        std::vector<Identifier> ancestorIdentifiers{};
        std::optional<ConnectedComponents> connectedComponents{};
        std::shared_ptr<WorkflowStatus> workflowStatus{};
        std::optional<std::int64_t> maxMemberCount{};
        std::optional<Flows> flows{};
    };

    // A styleguide starts without metadata and variable collections. Its factory hides the container's.
    static std::shared_ptr<Styleguide> make(Fields fields);
    // Reads its own keys, then the container's from the same object. "parent" is lenient; a missing or null
    // "ancestors" gives an empty list.
    static std::shared_ptr<Styleguide> decode(const platform::json::Decoder& decoder);
    // Writes "parent" unless it is local, then the container's keys into the same object.
    void encode(platform::json::Encoder& encoder) const override;

private:
    Styleguide() = default;
};

} // namespace ModelKit
