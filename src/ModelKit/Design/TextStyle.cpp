/*
 * Builds text styles, converts them to and from JSON and decides whether two of them look the
 * same. A style comes either from a set of fields through the constructor or from JSON through
 * decodeTextStyleKeys. Comparison and encoding then read it through its accessors. The comparison
 * is looser than strict equality: it ignores the case of font names, allows small numeric
 * differences and leaves variable references out.
 */
#include "ModelKit/Design/TextStyle.hpp"

#include "ModelKit/Extensions/CodingOptions.hpp"
#include "Platform/Text.hpp"

#include <cmath>

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

// Both flags stay optional, so a flag missing from the input remains absent instead of turning
// into false, and encode leaves it out again.
TextStyle::TextDecoration TextStyle::TextDecoration::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    TextDecoration decoration;
    decoration.isUnderline = keys.decodeIfPresent<bool>(CodingKeys::isUnderline);
    decoration.isStrikethrough = keys.decodeIfPresent<bool>(CodingKeys::isStrikethrough);
    return decoration;
}

void TextStyle::TextDecoration::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::isUnderline, isUnderline);
    keys.encodeIfPresent(CodingKeys::isStrikethrough, isStrikethrough);
}

namespace {
std::optional<double> withoutNegligibleSpacing(std::optional<double> letterSpacing) {
    if (letterSpacing && std::abs(*letterSpacing) <= 0.0001) {
        return std::nullopt;
    }
    return letterSpacing;
}

// Absent is not the same as zero here: an absent value against 0 gives false, and two absent
// values give true. The tolerance applies only when both are present.
bool isAlmostEqualOrBothAbsent(std::optional<double> first, std::optional<double> second) {
    if (!first || !second) {
        return !first && !second;
    }
    return isAlmostEqual(*first, *second);
}

// Compares the colours themselves, not the pointers, so two separate objects with the same colour
// match. The null check must come first because both pointers are dereferenced below it.
bool isSameColor(const std::shared_ptr<Color>& first, const std::shared_ptr<Color>& second) {
    if (!first || !second) {
        return !first && !second;
    }
    return isSame(*first, *second);
}

// An absent decoration counts as a default one, so a style without a decoration matches a style
// whose decoration has default flags. The flags themselves are compared exactly.
bool isSameDecoration(const std::optional<TextStyle::TextDecoration>& first,
                      const std::optional<TextStyle::TextDecoration>& second) {
    auto firstDecoration = first.value_or(TextStyle::TextDecoration{});
    auto secondDecoration = second.value_or(TextStyle::TextDecoration{});
    return firstDecoration.isUnderline == secondDecoration.isUnderline &&
           firstDecoration.isStrikethrough == secondDecoration.isStrikethrough;
}
} // namespace

TextStyle::TextStyle(Fields fields)
    : fontName_(std::move(fields.fontName)), fontSize_(fields.fontSize), lineHeight_(fields.lineHeight),
      letterSpacing_(withoutNegligibleSpacing(fields.letterSpacing)), listSpacing_(fields.listSpacing),
      color_(std::move(fields.color)), alignment_(fields.alignment), verticalAlignment_(fields.verticalAlignment),
      fontVariationSettings_(std::move(fields.fontVariationSettings)), paragraphSpacing_(fields.paragraphSpacing),
      paragraphIndent_(fields.paragraphIndent), textDecoration_(fields.textDecoration),
      textTransform_(fields.textTransform), hyperlink_(std::move(fields.hyperlink)),
      variableReferences_(std::move(fields.variableReferences)) {}

std::shared_ptr<TextStyle> TextStyle::make(Fields fields) {
    return std::shared_ptr<TextStyle>(new TextStyle(std::move(fields)));
}

// Starts from an empty style and fills it in place; if a required key fails, the half-filled style
// is discarded and not returned.
std::shared_ptr<TextStyle> TextStyle::decode(const Decoder& decoder) {
    std::shared_ptr<TextStyle> style(new TextStyle());
    style->decodeTextStyleKeys(decoder);
    return style;
}

// Only the font name and size are required. Alignments, variation settings and the text transform
// are read leniently, whereas the remaining keys may be absent but are read strictly when present.
void TextStyle::decodeTextStyleKeys(const Decoder& decoder) {
    auto keys = decoder.container();
    fontName_ = keys.decode<std::string>(CodingKeys::fontName);
    fontSize_ = keys.decode<double>(CodingKeys::fontSize);
    lineHeight_ = keys.decodeIfPresent<double>(CodingKeys::lineHeight);
    letterSpacing_ = keys.decodeIfPresent<double>(CodingKeys::letterSpacing);
    listSpacing_ = keys.decodeIfPresent<double>(CodingKeys::listSpacing);
    color_ = keys.decodeIfPresent<std::shared_ptr<Color>>(CodingKeys::color);
    alignment_ = keys.decodeLeniently<Alignment>(CodingKeys::alignment);
    verticalAlignment_ = keys.decodeLeniently<VerticalAlignment>(CodingKeys::verticalAlignment);
    fontVariationSettings_ = keys.decodeLeniently<FontVariationSettings>(CodingKeys::fontVariationSettings);
    paragraphSpacing_ = keys.decodeIfPresent<double>(CodingKeys::paragraphSpacing);
    paragraphIndent_ = keys.decodeIfPresent<double>(CodingKeys::paragraphIndent);
    textDecoration_ = keys.decodeIfPresent<TextDecoration>(CodingKeys::textDecoration);
    textTransform_ = keys.decodeLeniently<TextTransform>(CodingKeys::textTransform);
    hyperlink_ = keys.decodeIfPresent<std::string>(CodingKeys::hyperlink);
    variableReferences_ = keys.decodeIfPresent<VariableReferences>(CodingKeys::variableReferences);
}

// Styles that differ only in their variable references count as the same, as those are not
// compared. "Inter-Bold" and "inter-bold" match because both names are lowercased first. A field
// added to the style has to be added here too if it should tell styles apart.
bool TextStyle::isSame(const TextStyle& other) const {
    return platform::text::lowercased(fontName()) == platform::text::lowercased(other.fontName()) &&
           isAlmostEqual(fontSize(), other.fontSize()) && alignment() == other.alignment() &&
           verticalAlignment() == other.verticalAlignment() && textTransform() == other.textTransform() &&
           isSameDecoration(textDecoration(), other.textDecoration()) &&
           fontVariationSettings() == other.fontVariationSettings() &&
           isAlmostEqualOrBothAbsent(lineHeight(), other.lineHeight()) &&
           isAlmostEqualOrBothAbsent(letterSpacing(), other.letterSpacing()) &&
           isAlmostEqualOrBothAbsent(listSpacing(), other.listSpacing()) &&
           isAlmostEqualOrBothAbsent(paragraphSpacing(), other.paragraphSpacing()) &&
           isAlmostEqualOrBothAbsent(paragraphIndent(), other.paragraphIndent()) &&
           isSameColor(color(), other.color()) && hyperlink().value_or("") == other.hyperlink().value_or("");
}

// Optional values that are absent leave no key behind, so decoding the result finds them absent
// again. Variable references are written even though isSame ignores them, so two styles that count
// as the same can still encode differently.
void TextStyle::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::fontName, fontName());
    keys.encode(CodingKeys::fontSize, fontSize());
    keys.encodeIfPresent(CodingKeys::lineHeight, lineHeight());
    keys.encodeIfPresent(CodingKeys::letterSpacing, letterSpacing());
    keys.encodeIfPresent(CodingKeys::listSpacing, listSpacing());
    keys.encodeIfPresent(CodingKeys::color, color());
    keys.encodeIfPresent(CodingKeys::alignment, alignment());
    keys.encodeIfPresent(CodingKeys::verticalAlignment, verticalAlignment());
    keys.encodeIfPresent(CodingKeys::fontVariationSettings, fontVariationSettings());
    keys.encodeIfPresent(CodingKeys::paragraphSpacing, paragraphSpacing());
    keys.encodeIfPresent(CodingKeys::paragraphIndent, paragraphIndent());
    keys.encodeIfPresent(CodingKeys::textDecoration, textDecoration());
    keys.encodeIfPresent(CodingKeys::textTransform, textTransform());
    keys.encodeIfPresent(CodingKeys::hyperlink, hyperlink());
    keys.encodeIfPresent(CodingKeys::variableReferences, variableReferences());
}

} // namespace ModelKit
