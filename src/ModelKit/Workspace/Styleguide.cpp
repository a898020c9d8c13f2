#include "ModelKit/Workspace/Styleguide.hpp"

namespace ModelKit {

using platform::Date;
using platform::Url;

std::shared_ptr<Styleguide> Styleguide::make(Fields fields) {
    std::shared_ptr<Styleguide> styleguide(new Styleguide());
    styleguide->parentIdentifier = std::move(fields.parentIdentifier);
    styleguide->ancestorIdentifiers = std::move(fields.ancestorIdentifiers);
    styleguide->setContainerFields({.identifier = std::move(fields.identifier),
                                    .name = std::move(fields.name),
                                    .description = std::move(fields.description),
                                    .status = std::move(fields.status),
                                    .createDate = std::move(fields.createDate),
                                    .updateDate = std::move(fields.updateDate),
                                    .kind = std::move(fields.kind),
                                    .densityScale = std::move(fields.densityScale),
                                    .colors = std::move(fields.colors),
                                    .textStyles = std::move(fields.textStyles),
                                    .spacingSections = std::move(fields.spacingSections),
                                    .componentSections = std::move(fields.componentSections),
                                    .remPreferences = std::move(fields.remPreferences),
                                    .members = std::move(fields.members),
                                    .thumbnailURL = std::move(fields.thumbnailURL),
                                    .integration = std::move(fields.integration),
                                    .connectedComponents = std::move(fields.connectedComponents),
                                    .workflowStatus = std::move(fields.workflowStatus),
                                    .maxMemberCount = std::move(fields.maxMemberCount),
                                    .flows = std::move(fields.flows)});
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
