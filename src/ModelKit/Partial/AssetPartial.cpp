/*
 * Builds an asset's partial from the identifier and the contents found under their keys.
 */
#include "ModelKit/Partial/AssetPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

Asset::Partial Asset::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = Asset::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    // The optional around the list keeps an absent list apart from an empty one.
    partial.contents_ = fields.optional<std::vector<std::shared_ptr<Content>>>(Keys::contents);
    return partial;
}

} // namespace ModelKit
