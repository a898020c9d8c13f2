/*
 * Fills a snapshot payload's identifier and tiling under the full snapshot's own keys.
 */
#include "ModelKit/Partial/SnapshotPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

Snapshot::Partial Snapshot::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = Snapshot::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    // Assigned straight to a shared_ptr, so null stands for an empty field.
    partial.tilingInfo_ = fields.optional<std::shared_ptr<TilingInfo>>(Keys::tilingInfo);
    return partial;
}

} // namespace ModelKit
