#include "QuarvelKit/Models/Sketch/ParagraphStyle.hpp"

#include "QuarvelKit/Extensions/Foundation/NestedObject.hpp"

#include <cstdint>

namespace QuarvelKit {

namespace {

using Keys = ParagraphStyle::StyleCodingKeys;

// The values are read from the style object itself or from the one nested in it.
template <class Members> ParagraphStyle decodeValues(const Members& members) {
    ParagraphStyle paragraphStyle;
    if (auto raw = members.template decodeIfPresent<std::int64_t>(Keys::alignment)) {
        paragraphStyle.alignment = platform::json::fromRawValue<TextStyle::Alignment>(*raw);
    }
    paragraphStyle.lineHeight = members.template decodeIfPresent<double>(Keys::minimumLineHeight);
    paragraphStyle.paragraphSpacing = members.template decodeIfPresent<double>(Keys::paragraphSpacing);
    return paragraphStyle;
}

} // namespace

ParagraphStyle ParagraphStyle::decode(const platform::json::Decoder& decoder) {
    static constexpr platform::json::KeySet outerKeys{CodingKeys::style, Keys::alignment, Keys::minimumLineHeight,
                                                      Keys::paragraphSpacing};
    static constexpr platform::json::KeySet nestedKeys{Keys::alignment, Keys::minimumLineHeight,
                                                       Keys::paragraphSpacing};
    auto outer = decoder.container().members<outerKeys>();
    // Some documents nest the values one level down, under "style".
    if (auto nested = nestedObjectIfPresent(outer[CodingKeys::style])) {
        return decodeValues(nested->members<nestedKeys>());
    }
    return decodeValues(outer);
}

} // namespace QuarvelKit
