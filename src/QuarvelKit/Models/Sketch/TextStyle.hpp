#pragma once

#include "Platform/ArchivedObjects.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"
#include "QuarvelKit/Models/Sketch/Color.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace QuarvelKit {

// The typography of one run of Sketch text, or of a text style, whichever form the document holds it in.
struct TextStyle {
    enum class Alignment { left, right, center, justify, natural };
    enum class VerticalAlignment { top, center, bottom };
    enum class Transform { uppercase, lowercase };

    std::string fontName;
    double fontSize = 0;
    std::optional<Color> color;
    Alignment alignment = Alignment::left;
    std::optional<VerticalAlignment> verticalAlignment;
    std::optional<double> lineHeight;
    std::optional<std::string> hyperlink;
    std::optional<double> letterSpacing;
    // The run's characters in the layer's text, in UTF-16 code units.
    std::optional<platform::Range> range;
    // Variable-font axis values by axis tag (the four tag characters as a big-endian number).
    std::optional<std::map<std::uint32_t, double>> fontVariationSettings;
    std::optional<double> paragraphSpacing;
    // True or absent, never false.
    std::optional<bool> strikethrough;
    std::optional<bool> underline;
    std::optional<Transform> transform;

    struct CodingKeys {
        static constexpr std::string_view attributes = "attributes", encodedAttributes = "encodedAttributes",
                                          verticalAlignment = "verticalAlignment";
    };
    // The keys of the attribute object, which are also the attribute names of an attributed string's runs.
    struct AttributesCodingKeys {
        static constexpr std::string_view font = "MSAttributedStringFontAttribute", systemFont = "NSFont",
                                          hyperlink = "link", color = "MSAttributedStringColorAttribute",
                                          colorDictionary = "MSAttributedStringColorDictionaryAttribute",
                                          systemColor = "NSColor", foregroundColor = "foregroundColor",
                                          paragraphStyle = "paragraphStyle", systemParagraphStyle = "NSParagraphStyle",
                                          kern = "kerning", systemKern = "NSKern", strikethrough = "strikethroughStyle",
                                          underline = "underlineStyle",
                                          transform = "MSAttributedStringTextTransformAttribute";
    };
    struct EncodedAttributeCodingKeys {
        static constexpr std::string_view archive = "_archive";
    };

    // Reads a run object ("location", "length", "attributes") or a text style object.
    static TextStyle decode(const platform::json::Decoder& decoder);
    // Reads one run of an unarchived attributed string. Fails with a dataCorrupted error when the run has no
    // usable font.
    static TextStyle make(const platform::ArchiveDictionary& attributes, std::optional<platform::Range> range);
    // The same run, or nothing, without raising an error, when the run has no usable font.
    static std::optional<TextStyle> makeIfReadable(const platform::ArchiveDictionary& attributes,
                                                   std::optional<platform::Range> range);

    // Exact equality of everything but the range; colours compare by their swatch when both refer to one.
    bool operator==(const TextStyle& other) const;
    bool isSameWithTextStyleIgnoringLetterSpacing(const TextStyle& textStyle) const;
};

} // namespace QuarvelKit

template <>
inline constexpr auto platform::json::rawValues<QuarvelKit::TextStyle::Alignment> =
    platform::json::integerRawValues<QuarvelKit::TextStyle::Alignment>({
        {QuarvelKit::TextStyle::Alignment::left, 0},
        {QuarvelKit::TextStyle::Alignment::right, 1},
        {QuarvelKit::TextStyle::Alignment::center, 2},
        {QuarvelKit::TextStyle::Alignment::justify, 3},
        {QuarvelKit::TextStyle::Alignment::natural, 4},
    });

template <>
inline constexpr auto platform::json::rawValues<QuarvelKit::TextStyle::VerticalAlignment> =
    platform::json::integerRawValues<QuarvelKit::TextStyle::VerticalAlignment>({
        {QuarvelKit::TextStyle::VerticalAlignment::top, 0},
        {QuarvelKit::TextStyle::VerticalAlignment::center, 1},
        {QuarvelKit::TextStyle::VerticalAlignment::bottom, 2},
    });

template <>
inline constexpr auto platform::json::rawValues<QuarvelKit::TextStyle::Transform> =
    platform::json::integerRawValues<QuarvelKit::TextStyle::Transform>({
        {QuarvelKit::TextStyle::Transform::uppercase, 1},
        {QuarvelKit::TextStyle::Transform::lowercase, 2},
    });
