#include "ModelKit/Workspace/Barrel.hpp"

namespace ModelKit {

Barrel::CandidateTextStyle Barrel::CandidateTextStyle::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    CandidateTextStyle candidate;
    candidate.name = keys.decode<std::string>(CodingKeys::name);
    candidate.sourceIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::sourceIdentifier);
    candidate.textStyle = TextStyle::decode(decoder);
    return candidate;
}

void Barrel::CandidateTextStyle::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::name, name);
    encodeIdentifier(keys, CodingKeys::sourceIdentifier, sourceIdentifier);
    textStyle->encode(encoder);
}

} // namespace ModelKit
