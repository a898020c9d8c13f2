#include "QuarvelKit/Models/Sketch/Font.hpp"

#include "QuarvelKit/Extensions/Foundation/NestedObject.hpp"

#include <algorithm>
#include <limits>

namespace QuarvelKit {

using platform::json::KeyedDecodingContainer;

namespace {
// Decimal digits after an optional sign, as the platform parses an unsigned 32-bit integer; "-0" is zero.
std::optional<std::uint32_t> axisTag(std::string_view text) {
    bool isNegative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || isNegative)) {
        text.remove_prefix(1);
    }
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char digit) { return digit >= '0' && digit <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char digit : text) {
        value = value * 10 + static_cast<std::uint64_t>(digit - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
    }
    if (isNegative && value != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// Settings are all or nothing: one value that is no number drops them; keys that are no axis tag are dropped
// alone. Of two keys naming the same tag ("7" and "07") the first in the document wins.
std::optional<std::map<std::uint32_t, double>>
decodeVariationSettings(const platform::json::Found& value) {
    auto entries = nestedObjectIfPresent(value);
    if (!entries) {
        return std::nullopt;
    }
    std::map<std::uint32_t, double> settings;
    for (auto key : entries->allKeys()) {
        auto value = entries->decodeLeniently<double>(key);
        if (!value) {
            return std::nullopt;
        }
        if (auto tag = axisTag(key)) {
            settings.emplace(*tag, *value);
        }
    }
    return settings;
}
} // namespace

Font Font::decode(const platform::json::Decoder& decoder) {
    using Keys = AttributesCodingKeys;
    static constexpr platform::json::KeySet attributeKeys{Keys::name, Keys::systemName, Keys::size, Keys::systemSize,
                                                          Keys::variationSettings};
    auto keys = decoder.container();
    auto attributes = keys.nestedContainer(CodingKeys::attributes).members<attributeKeys>();
    Font font;
    auto name = attributes.decodeIfPresent<std::string>(Keys::name);
    if (!name) {
        name = attributes.decodeIfPresent<std::string>(Keys::systemName);
    }
    font.name = name ? *name : keys.decode<std::string>(CodingKeys::family);
    auto size = attributes.decodeIfPresent<double>(Keys::size);
    font.size = size ? *size : attributes.decode<double>(Keys::systemSize);
    font.variationSettings = decodeVariationSettings(attributes[Keys::variationSettings]);
    return font;
}

} // namespace QuarvelKit
