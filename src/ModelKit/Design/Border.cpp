/*
 * Converts a border and its two nested value types to and from JSON. The border and its fill share
 * one flat JSON object: decode gives the fill the border's own decoder, and encode gives it the
 * border's open container. The variable references belong to both, so encode has to settle which
 * of the two writes that key.
 */
#include "ModelKit/Design/Border.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

// All four sides are mandatory: an object with only "top" is refused rather than filled up with
// zeros.
Border::IndividualThickness Border::IndividualThickness::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    IndividualThickness thickness;
    thickness.top = keys.decode<double>(CodingKeys::top);
    thickness.right = keys.decode<double>(CodingKeys::right);
    thickness.bottom = keys.decode<double>(CodingKeys::bottom);
    thickness.left = keys.decode<double>(CodingKeys::left);
    return thickness;
}

void Border::IndividualThickness::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::top, top);
    keys.encode(CodingKeys::right, right);
    keys.encode(CodingKeys::bottom, bottom);
    keys.encode(CodingKeys::left, left);
}

Border::DashPattern Border::DashPattern::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    DashPattern pattern;
    pattern.dash = keys.decode<double>(CodingKeys::dash);
    pattern.gap = keys.decode<double>(CodingKeys::gap);
    pattern.cap = keys.decodeLeniently<Cap>(CodingKeys::cap);
    return pattern;
}

void Border::DashPattern::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::dash, dash);
    keys.encode(CodingKeys::gap, gap);
    keys.encodeIfPresent(CodingKeys::cap, cap);
}

std::shared_ptr<Border>
Border::make(Fields fields) {
    auto border = std::make_shared<Border>();
    border->position = fields.position;
    border->thickness = fields.thickness;
    border->individualThickness = fields.individualThickness;
    // Moves the pointer, not the fill, so a caller that kept a copy of the pointer shares the fill
    // with the new border.
    border->fill = std::move(fields.fill);
    border->dashPattern = fields.dashPattern;
    border->join = fields.join;
    border->miterLimit = fields.miterLimit;
    border->variableReferences = std::move(fields.variableReferences);
    return border;
}

std::shared_ptr<Border> Border::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto border = std::make_shared<Border>();
    border->position = keys.decodeLeniently<Position>(CodingKeys::position);
    border->thickness = keys.decode<double>(CodingKeys::thickness);
    border->individualThickness = keys.decodeIfPresent<IndividualThickness>(CodingKeys::individualThickness);
    // Gets the whole decoder rather than a nested key, because no key in the border's object holds
    // the fill.
    border->fill = Fill::decode(decoder);
    border->dashPattern = keys.decodeIfPresent<DashPattern>(CodingKeys::dashPattern);
    border->join = keys.decodeLeniently<Join>(CodingKeys::join);
    border->miterLimit = keys.decodeIfPresent<double>(CodingKeys::miterLimit);
    // The fill has read this key for itself by now. The border keeps a vector of its own, so
    // adding to or removing from it later does not change the fill's list.
    border->variableReferences =
        keys.decodeIfPresent<std::vector<std::shared_ptr<VariableReference>>>(CodingKeys::variableReferences);
    return border;
}

void Border::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::position, position);
    keys.encode(CodingKeys::thickness, thickness);
    keys.encodeIfPresent(CodingKeys::individualThickness, individualThickness);
    if (fill) {
        // The border's references go along, so the fill can take them into account while writing
        // into the same container.
        fill->encodeInBorder(keys, variableReferences);
    }
    keys.encodeIfPresent(CodingKeys::dashPattern, dashPattern);
    keys.encodeIfPresent(CodingKeys::join, join);
    keys.encodeIfPresent(CodingKeys::miterLimit, miterLimit);
    // Written here only if there is no fill or the fill has no list. With a fill that has its own
    // list, the key is left to encodeInBorder above, which was given the border's list.
    if (!fill || !fill->variableReferences) {
        keys.encodeIfPresent(CodingKeys::variableReferences, variableReferences);
    }
}

} // namespace ModelKit
