/*
 * Builds styleguides and codes them as one flat JSON object: the parent and ancestor keys are
 * handled here, the rest by the Barrel base.
 */
#include "ModelKit/Workspace/Styleguide.hpp"

namespace ModelKit {

using platform::Date;
using platform::Url;

std::shared_ptr<Styleguide> Styleguide::make(Fields fields) {
    std::shared_ptr<Styleguide> styleguide(new Styleguide());
    styleguide->parentIdentifier = std::move(fields.parentIdentifier);
    styleguide->ancestorIdentifiers = std::move(fields.ancestorIdentifiers);
    // Only the styleguide's own two fields have been moved out by now; the container's are still
    // intact in the struct.
    styleguide->setContainerFields(fields);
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
    // The ancestors are not written, so decoding this output gives an empty list.
    encodeIdentifier(keys, StyleguideCodingKeys::parentIdentifier, parentIdentifier);
    Barrel::encode(encoder);
}

} // namespace ModelKit
