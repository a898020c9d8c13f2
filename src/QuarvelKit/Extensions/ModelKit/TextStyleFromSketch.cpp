/*
 * Converts one Sketch text style into its design-model counterpart. Font name, size, spacings and
 * hyperlink are passed on as they are, while colour, alignment, decoration and font variations go
 * through steps that can leave the value absent. Variations take the longest path: numeric axis
 * tags become text, and the font provider's defaults, keyed the same way, are then used to thin
 * them out.
 */
#include "QuarvelKit/Extensions/ModelKit/TextStyleFromSketch.hpp"

#include "QuarvelKit/Extensions/Foundation/CasePosition.hpp"
#include "QuarvelKit/Extensions/ModelKit/ColorFromSketch.hpp"

#include <cmath>
#include <optional>
#include <string>

namespace QuarvelKit {

namespace {

// The largest difference at which an axis value still counts as the default: against a default of
// 400, 400.00005 is dropped and 400.001 is kept.
constexpr double sameAxisValueTolerance = 0.0001;

// Encodes one byte as UTF-8. From 0x80 up it takes two bytes: 0xE9 becomes 0xC3 0xA9.
std::string characterText(unsigned char byte) {
    if (byte < 0x80) {
        return std::string(1, static_cast<char>(byte));
    }
    // Tags are meant to be ASCII; a byte above that is taken as the Latin-1 character of that value, so that the
    // text stays valid UTF-8 and the model can still be written.
    return {static_cast<char>(0xC0 | (byte >> 6)), static_cast<char>(0x80 | (byte & 0x3F))};
}

// The tag's bytes from the most significant one, up to the first zero byte: 0x77676874 gives "wght".
std::string tagText(std::uint32_t tag) {
    std::string text;
    // Shifts of 24, 16, 8 and 0 visit the four bytes in reading order. A tag of zero gives empty
    // text.
    for (int shift = 24; shift >= 0; shift -= 8) {
        auto byte = static_cast<unsigned char>((tag >> shift) & 0xFF);
        if (byte == 0) {
            break;
        }
        text += characterText(byte);
    }
    return text;
}

// Tags that give the same text (possible only with zero bytes) keep the entry of the lowest tag.
ModelKit::TextStyle::FontVariationSettings settingsByTagText(const std::map<std::uint32_t, double>& valuesByTag) {
    ModelKit::TextStyle::FontVariationSettings settings;
    for (const auto& [tag, value] : valuesByTag) {
        // The map runs in ascending tag order and emplace leaves an existing key alone, which is
        // what makes the lowest tag win: 0x77670000 and 0x77670001 both give "wg", and the first
        // one's value stays.
        settings.emplace(tagText(tag), value);
    }
    return settings;
}

ModelKit::TextStyle::FontVariationSettings fontVariationSettings(const TextStyle& textStyle,
                                                                 const std::map<std::uint32_t, double>& valuesByTag,
                                                                 const FontProvider& fontProvider) {
    auto settings = settingsByTagText(valuesByTag);
    // Looking a font up sets up the font configuration, which costs far more than the whole conversion of a text.
    if (settings.empty()) {
        return settings;
    }
    auto axes = fontProvider.variationAxes(textStyle.fontName);
    // Without known axes there are no defaults to compare with, so every setting is kept.
    if (!axes) {
        return settings;
    }
    ModelKit::TextStyle::FontVariationSettings defaults;
    for (const auto& axis : *axes) {
        defaults.emplace(tagText(axis.tag), axis.defaultValue);
    }
    // Only a setting whose axis the font lists can be dropped. With defaults wght 400 and wdth
    // 100, the settings wght 400 and wdth 75 leave just wdth 75.
    std::erase_if(settings, [&defaults](const auto& setting) {
        auto axisDefault = defaults.find(setting.first);
        return axisDefault != defaults.end() &&
               std::abs(setting.second - axisDefault->second) <= sameAxisValueTolerance;
    });
    return settings;
}

// Natural alignment is treated as left, and both are left out when the options ask for it; the
// other alignments are always written.
std::optional<ModelKit::TextStyle::Alignment> alignment(TextStyle::Alignment alignment, QuarvelOptions options) {
    switch (alignment) {
    case TextStyle::Alignment::left:
    case TextStyle::Alignment::natural:
        if (options.contains(QuarvelOptions::ignoreLeftTextAlignment)) {
            return std::nullopt;
        }
        return ModelKit::TextStyle::Alignment::left;
    case TextStyle::Alignment::right:
        return ModelKit::TextStyle::Alignment::right;
    case TextStyle::Alignment::center:
        return ModelKit::TextStyle::Alignment::center;
    case TextStyle::Alignment::justify:
        return ModelKit::TextStyle::Alignment::justify;
    }
    return std::nullopt;
}

// One flag is enough to write both: underline alone gives true and false, and only text with
// neither gets no decoration.
std::optional<ModelKit::TextStyle::TextDecoration> textDecoration(const TextStyle& textStyle) {
    if (!textStyle.underline && !textStyle.strikethrough) {
        return std::nullopt;
    }
    return ModelKit::TextStyle::TextDecoration{textStyle.underline, textStyle.strikethrough};
}

// Cases are matched by position, not by name, so both enumerations must keep their cases in the
// same order.
template <class Target, class Source> std::optional<Target> sameCase(const std::optional<Source>& value) {
    if (!value) {
        return std::nullopt;
    }
    return caseAtSamePosition<Target>(*value);
}

} // namespace

std::shared_ptr<ModelKit::TextStyle> makeTextStyle(const TextStyle& textStyle, bool respectColor,
                                                   QuarvelOptions options, const FontProvider& fontProvider) {
    std::shared_ptr<ModelKit::Color> color;
    if (respectColor && textStyle.color) {
        color = makeColor(*textStyle.color, options);
    }
    // Stays absent when the Sketch style has no variations, but is present and empty when each of
    // them equals its default.
    std::optional<ModelKit::TextStyle::FontVariationSettings> variations;
    if (textStyle.fontVariationSettings) {
        variations = fontVariationSettings(textStyle, *textStyle.fontVariationSettings, fontProvider);
    }
    return ModelKit::TextStyle::make(
        {.fontName = textStyle.fontName,
         .fontSize = textStyle.fontSize,
         .lineHeight = textStyle.lineHeight,
         .letterSpacing = textStyle.letterSpacing,
         .color = std::move(color),
         .alignment = alignment(textStyle.alignment, options),
         .verticalAlignment = sameCase<ModelKit::TextStyle::VerticalAlignment>(textStyle.verticalAlignment),
         .fontVariationSettings = std::move(variations),
         .paragraphSpacing = textStyle.paragraphSpacing,
         .textDecoration = textDecoration(textStyle),
         .textTransform = sameCase<ModelKit::TextStyle::TextTransform>(textStyle.transform),
         .hyperlink = textStyle.hyperlink});
}

} // namespace QuarvelKit
