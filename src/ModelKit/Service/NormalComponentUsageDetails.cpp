/*
 * Builds a component's usage report from JSON. The variant and similar lists hold reports of this
 * same type, so decoding recurses until a report carries neither list.
 */
#include "ModelKit/Service/NormalComponentUsageDetails.hpp"

namespace ModelKit {

using platform::json::Decoder;

std::shared_ptr<NormalComponentUsageDetails> NormalComponentUsageDetails::decode(const Decoder& decoder) {
    using Reports = std::vector<std::shared_ptr<NormalComponentUsageDetails>>;
    auto keys = decoder.container();
    std::shared_ptr<NormalComponentUsageDetails> details(new NormalComponentUsageDetails());
    details->identifier = keys.decode<Identifier>(NormalComponentCodingKeys::identifier);
    details->variantComponents = keys.decodeIfPresent<Reports>(NormalComponentCodingKeys::variantComponents);
    details->similarComponents = keys.decodeIfPresent<Reports>(NormalComponentCodingKeys::similarComponents);
    // The inherited part reads from the same decoder, not from a nested key.
    details->decodeComponentUsageDetailsKeys(decoder);
    return details;
}

} // namespace ModelKit
