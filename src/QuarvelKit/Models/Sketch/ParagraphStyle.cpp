#include "QuarvelKit/Models/Sketch/ParagraphStyle.hpp"

#include "QuarvelKit/Extensions/Foundation/NestedObject.hpp"

#include <cstdint>

namespace QuarvelKit {

ParagraphStyle ParagraphStyle::decode(const platform::json::Decoder& decoder) {
    auto outer = decoder.container();
    // Some documents nest the values one level down, under "style".
    auto keys = nestedObjectIfPresent(outer, CodingKeys::style).value_or(outer);
    ParagraphStyle paragraphStyle;
    if (auto alignment = keys.decodeIfPresent<std::int64_t>(StyleCodingKeys::alignment)) {
        paragraphStyle.alignment = platform::json::fromRawValue<TextStyle::Alignment>(*alignment);
    }
    paragraphStyle.lineHeight = keys.decodeIfPresent<double>(StyleCodingKeys::minimumLineHeight);
    paragraphStyle.paragraphSpacing = keys.decodeIfPresent<double>(StyleCodingKeys::paragraphSpacing);
    return paragraphStyle;
}

} // namespace QuarvelKit
