#include "ModelKit/Workspace/Styleguide.hpp"

namespace ModelKit {

using platform::Date;
using platform::Url;

std::shared_ptr<Styleguide>
Styleguide::make(Identifier identifier, std::string name, std::string description, std::optional<Status> status,
                 Date createDate, Date updateDate, std::optional<Kind> kind, std::optional<double> densityScale,
                 std::optional<Colors> colors, std::optional<TextStyles> textStyles,
                 std::optional<SpacingSections> spacingSections, std::optional<ComponentSections> componentSections,
                 std::shared_ptr<REMPreferences> remPreferences, Members members, std::optional<Url> thumbnailURL,
                 std::shared_ptr<Integration> integration, std::optional<Identifier> parentIdentifier,
                 std::vector<Identifier> ancestorIdentifiers, std::optional<ConnectedComponents> connectedComponents,
                 std::shared_ptr<WorkflowStatus> workflowStatus, std::optional<std::int64_t> maxMemberCount,
                 std::optional<Flows> flows) {
    std::shared_ptr<Styleguide> styleguide(new Styleguide());
    styleguide->parentIdentifier = std::move(parentIdentifier);
    styleguide->ancestorIdentifiers = std::move(ancestorIdentifiers);
    styleguide->setContainerFields(std::move(identifier), std::move(name), std::move(description), status, createDate,
                                   updateDate, kind, densityScale, std::move(colors), std::move(textStyles),
                                   std::move(spacingSections), std::move(componentSections), std::move(remPreferences),
                                   std::move(members), std::move(thumbnailURL), std::move(integration),
                                   std::move(connectedComponents), std::move(workflowStatus), maxMemberCount, nullptr,
                                   std::move(flows), std::nullopt);
    return styleguide;
}

std::shared_ptr<Styleguide> Styleguide::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Styleguide> styleguide(new Styleguide());
    styleguide->parentIdentifier = keys.decodeLeniently<Identifier>(StyleguideCodingKeys::parentIdentifier);
    styleguide->ancestorIdentifiers =
        keys.decodeIfPresent<std::vector<Identifier>>(StyleguideCodingKeys::ancestorIdentifiers)
            .value_or(std::vector<Identifier>{});
    styleguide->decodeContainerKeys(decoder);
    return styleguide;
}

void Styleguide::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, StyleguideCodingKeys::parentIdentifier, parentIdentifier);
    Barrel::encode(encoder);
}

} // namespace ModelKit
