/*
 * Converts a flex layout and its padding to and from JSON. Reading accepts more than writing
 * produces: padding may arrive with one value per axis, which decode resolves into the four sides
 * at once, so the rest of the model deals with sides alone. Layout's methods reach Padding's
 * through the generic decode and encode calls on the padding key.
 */
#include "ModelKit/Design/Layout.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

namespace {
// Tests whether the side is set, not its value, so an explicit 0 wins over the fall-back. When
// both are unset the result is unset too.
std::optional<double> sideOrFallBack(std::optional<double> side, std::optional<double> fallBack) {
    return side ? side : fallBack;
}
} // namespace

Layout::Padding Layout::Padding::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto horizontal = keys.decodeIfPresent<double>(CodingKeys::horizontal);
    auto vertical = keys.decodeIfPresent<double>(CodingKeys::vertical);
    Padding padding;
    // Top and bottom fall back to vertical, left and right to horizontal. For example horizontal
    // 8, vertical 12 and top 0 give top 0, right 8, bottom 12 and left 8; with horizontal alone,
    // top and bottom stay unset.
    padding.top = sideOrFallBack(keys.decodeIfPresent<double>(CodingKeys::top), vertical);
    padding.right = sideOrFallBack(keys.decodeIfPresent<double>(CodingKeys::right), horizontal);
    padding.bottom = sideOrFallBack(keys.decodeIfPresent<double>(CodingKeys::bottom), vertical);
    padding.left = sideOrFallBack(keys.decodeIfPresent<double>(CodingKeys::left), horizontal);
    return padding;
}

void Layout::Padding::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::top, top);
    keys.encodeIfPresent(CodingKeys::right, right);
    keys.encodeIfPresent(CodingKeys::bottom, bottom);
    keys.encodeIfPresent(CodingKeys::left, left);
}

std::shared_ptr<Layout>
Layout::make(Fields fields) {
    auto layout = std::make_shared<Layout>();
    layout->direction = fields.direction;
    layout->padding = fields.padding;
    layout->gap = fields.gap;
    layout->itemAlignment = fields.itemAlignment;
    layout->distribution = fields.distribution;
    layout->variableReferences = std::move(fields.variableReferences);
    return layout;
}

std::shared_ptr<Layout> Layout::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto layout = std::make_shared<Layout>();
    layout->direction = keys.decodeLeniently<Direction>(CodingKeys::direction);
    // Padding and gap are read as required keys, matching encode, which writes both
    // unconditionally, even a padding with no side set.
    layout->padding = keys.decode<Padding>(CodingKeys::padding);
    layout->gap = keys.decode<double>(CodingKeys::gap);
    layout->itemAlignment = keys.decodeLeniently<Alignment>(CodingKeys::itemAlignment);
    layout->distribution = keys.decodeLeniently<Distribution>(CodingKeys::distribution);
    layout->variableReferences =
        keys.decodeIfPresent<std::vector<std::shared_ptr<VariableReference>>>(CodingKeys::variableReferences);
    return layout;
}

void Layout::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::direction, direction);
    keys.encode(CodingKeys::padding, padding);
    keys.encode(CodingKeys::gap, gap);
    keys.encodeIfPresent(CodingKeys::itemAlignment, itemAlignment);
    keys.encodeIfPresent(CodingKeys::distribution, distribution);
    keys.encodeIfPresent(CodingKeys::variableReferences, variableReferences);
}

} // namespace ModelKit
