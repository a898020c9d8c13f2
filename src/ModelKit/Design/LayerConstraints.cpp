/*
 * Turns a layer's resize constraints into JSON and back, and builds them from values already at
 * hand. Coding nests: the outer object hands each axis to Constraint's own pair of methods, so
 * both axes share one format. Both directions use the same CodingKeys, and a field added to one
 * side has to be added to the other or it is lost on a round trip.
 */
#include "ModelKit/Design/LayerConstraints.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

LayerConstraints::Constraint LayerConstraints::Constraint::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    Constraint constraint;
    constraint.pinnedToMinEdge = keys.decodeIfPresent<bool>(CodingKeys::pinnedToMinEdge);
    constraint.pinnedToMaxEdge = keys.decodeIfPresent<bool>(CodingKeys::pinnedToMaxEdge);
    constraint.sizingMode = keys.decodeLeniently<SizingMode>(CodingKeys::sizingMode);
    return constraint;
}

void LayerConstraints::Constraint::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    // An unset flag leaves its key out while false is written, so a pin that was never stated does
    // not come back as false. With min true, max unset and mode stretch, the object gets just
    // "min" and "sizingMode".
    keys.encodeIfPresent(CodingKeys::pinnedToMinEdge, pinnedToMinEdge);
    keys.encodeIfPresent(CodingKeys::pinnedToMaxEdge, pinnedToMaxEdge);
    keys.encodeIfPresent(CodingKeys::sizingMode, sizingMode);
}

std::shared_ptr<LayerConstraints> LayerConstraints::make(Constraint horizontal, Constraint vertical,
                                                         std::optional<Identifier> relatedLayerSourceIdentifier) {
    auto constraints = std::make_shared<LayerConstraints>();
    constraints->horizontal = horizontal;
    constraints->vertical = vertical;
    constraints->relatedLayerSourceIdentifier = std::move(relatedLayerSourceIdentifier);
    return constraints;
}

std::shared_ptr<LayerConstraints> LayerConstraints::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto constraints = std::make_shared<LayerConstraints>();
    // Both axes are read as required keys, whereas "relativeTo" may be missing and then leaves the
    // identifier unset.
    constraints->horizontal = keys.decode<Constraint>(CodingKeys::horizontal);
    constraints->vertical = keys.decode<Constraint>(CodingKeys::vertical);
    constraints->relatedLayerSourceIdentifier =
        keys.decodeIfPresent<Identifier>(CodingKeys::relatedLayerSourceIdentifier);
    return constraints;
}

void LayerConstraints::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::horizontal, horizontal);
    keys.encode(CodingKeys::vertical, vertical);
    encodeIdentifier(keys, CodingKeys::relatedLayerSourceIdentifier, relatedLayerSourceIdentifier);
}

} // namespace ModelKit
