/*
 * Turns the link between a colour and its design variable into JSON and back, requiring the
 * variable's identifier and letting the collection's be missing.
 */
#include "ModelKit/Design/VariableInfo.hpp"

namespace ModelKit {

std::shared_ptr<VariableInfo> VariableInfo::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto info = std::make_shared<VariableInfo>();
    // Without this identifier there is no variable to point at, hence the strict read.
    info->sourceIdentifier = keys.decode<Identifier>(CodingKeys::sourceIdentifier);
    info->collectionSourceIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::collectionSourceIdentifier);
    return info;
}

void VariableInfo::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::sourceIdentifier, sourceIdentifier);
    encodeIdentifier(keys, CodingKeys::collectionSourceIdentifier, collectionSourceIdentifier);
}

} // namespace ModelKit
