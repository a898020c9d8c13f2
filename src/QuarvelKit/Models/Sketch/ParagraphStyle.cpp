#include "QuarvelKit/Models/Sketch/ParagraphStyle.hpp"

#include "QuarvelKit/Extensions/Foundation/NestedObject.hpp"

#include <cstdint>

namespace QuarvelKit {

using platform::json::Found;

namespace {
ParagraphStyle decodeValues(const platform::json::KeyedDecodingContainer& keys, const Found& alignment,
                            const Found& minimumLineHeight, const Found& paragraphSpacing) {
    ParagraphStyle paragraphStyle;
    if (auto raw = keys.decodeIfPresent<std::int64_t>(alignment)) {
        paragraphStyle.alignment = platform::json::fromRawValue<TextStyle::Alignment>(*raw);
    }
    paragraphStyle.lineHeight = keys.decodeIfPresent<double>(minimumLineHeight);
    paragraphStyle.paragraphSpacing = keys.decodeIfPresent<double>(paragraphSpacing);
    return paragraphStyle;
}
} // namespace

ParagraphStyle ParagraphStyle::decode(const platform::json::Decoder& decoder) {
    static constexpr platform::json::KeySet<4> outerMembers{{CodingKeys::style, StyleCodingKeys::alignment,
                                                             StyleCodingKeys::minimumLineHeight,
                                                             StyleCodingKeys::paragraphSpacing}};
    static constexpr platform::json::KeySet<3> nestedMembers{
        {StyleCodingKeys::alignment, StyleCodingKeys::minimumLineHeight, StyleCodingKeys::paragraphSpacing}};
    auto outer = decoder.container();
    auto [style, alignment, minimumLineHeight, paragraphSpacing] = outer.decoders(outerMembers);
    // Some documents nest the values one level down, under "style".
    if (auto nested = nestedObjectIfPresent(style)) {
        auto [nestedAlignment, nestedMinimumLineHeight, nestedParagraphSpacing] = nested->decoders(nestedMembers);
        return decodeValues(*nested, nestedAlignment, nestedMinimumLineHeight, nestedParagraphSpacing);
    }
    return decodeValues(outer, alignment, minimumLineHeight, paragraphSpacing);
}

} // namespace QuarvelKit
