/*
 * Turns one run of text, or a text style, into a TextStyle, from either JSON or the dictionary of
 * an unarchived attributed string. Both routes first fill a RunAttributes, in which font, color
 * and paragraph style may still be a decoded model or an archived platform object; resolve then
 * reduces that to plain values. The JSON route throws on an attribute that does not decode, while
 * the dictionary route skips it and tries the next name. A font is the one attribute a style
 * cannot do without, so its absence is an error everywhere except in makeIfReadable, which tests
 * for it first. The comparisons at the end work on finished styles and leave the range out.
 */
#include "QuarvelKit/Models/Sketch/TextStyle.hpp"

#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Extensions/Foundation/NestedObject.hpp"
#include "QuarvelKit/Extensions/Foundation/StringEquality.hpp"
#include "QuarvelKit/Models/Sketch/Font.hpp"
#include "QuarvelKit/Models/Sketch/ParagraphStyle.hpp"
#include "QuarvelKit/Models/Sketch/Range.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <variant>

namespace QuarvelKit {

using platform::json::Decoder;
using platform::json::DecodingError;
using platform::json::KeyedDecodingContainer;
using Keys = TextStyle::AttributesCodingKeys;

namespace {

using platform::json::Found;

// One attribute as the document holds it: decoded from JSON (the model form) or an archived platform object.
template <class Model, class SystemObject> using Attribute = std::variant<Model, SystemObject>;
using FontAttribute = Attribute<Font, platform::ArchivedFontDescriptor>;
using ColorAttribute = Attribute<Color, platform::ArchivedColor>;
using ParagraphStyleAttribute = Attribute<ParagraphStyle, platform::ArchivedParagraphStyle>;

// What one run says, before it is reduced to a text style.
struct RunAttributes {
    // Empty is allowed while the attributes are being collected; it becomes an error only in
    // applyFont.
    std::optional<FontAttribute> font;
    std::optional<ColorAttribute> color;
    std::optional<ParagraphStyleAttribute> paragraphStyle;
    // This and the hyperlink are filled by decode alone; runAttributes leaves both empty, so
    // styles made from a dictionary have neither.
    std::optional<TextStyle::VerticalAlignment> verticalAlignment;
    std::optional<std::string> hyperlink;
    std::optional<double> kern;
    std::optional<platform::Range> range;
    std::optional<bool> strikethrough;
    std::optional<bool> underline;
    // Kept as the raw number from either source, so that resolve is the one place that maps it to
    // a Transform.
    std::optional<std::int64_t> transformValue;
};

// The coding path is left empty because a RunAttributes no longer knows which key its values came
// from. Being noreturn, it lets applyFont dereference right after its checks.
[[noreturn]] void failReading(std::string message) {
    throw DecodingError(DecodingError::Kind::dataCorrupted, {}, std::move(message));
}

// What applyFont accepts.
bool isUsable(const std::optional<FontAttribute>& attribute) {
    // Must stay in step with the two failures in applyFont: makeIfReadable relies on it to keep
    // resolve from throwing. A condition added there has to be added here as well.
    if (!attribute) {
        return false;
    }
    // A null result means the variant holds a decoded Font, which applyFont takes without further
    // conditions.
    auto descriptor = std::get_if<platform::ArchivedFontDescriptor>(&*attribute);
    return !descriptor || descriptor->postscriptName.has_value();
}

void applyFont(TextStyle& style, const std::optional<FontAttribute>& attribute) {
    if (!attribute) {
        failReading("Reading text style font attribute failed");
    }
    if (auto font = std::get_if<Font>(&*attribute)) {
        style.fontName = font->name;
        style.fontSize = font->size;
        style.fontVariationSettings = font->variationSettings;
        return;
    }
    const auto& descriptor = std::get<platform::ArchivedFontDescriptor>(*attribute);
    if (!descriptor.postscriptName) {
        failReading("Reading text style font attribute font descriptor PostScript name failed");
    }
    // An archived descriptor supplies a name and a size only, so fontVariationSettings stays
    // absent on this path.
    style.fontName = *descriptor.postscriptName;
    style.fontSize = descriptor.pointSize;
}

double clampedComponent(double component) {
    // NaN needs its own test: it is not less than 0, and std::min(NaN, 1.0) would return the NaN.
    // With the test, NaN and -0.2 give 0, 0.4 stays 0.4, and 1.3 or infinity give 1.
    if (std::isnan(component) || component < 0) {
        return 0;
    }
    return std::min(component, 1.0);
}

std::optional<Color> colorFrom(const platform::ArchivedColor& systemColor) {
    enum ColorSpaceModel : std::int64_t { grey = 0, rgb = 1 };
    Color color;
    switch (systemColor.colorSpaceModel) {
    case grey:
        // Grey has a single component, which is spread over all three channels: white 0.5 becomes
        // red, green and blue 0.5.
        color.red = color.green = color.blue = clampedComponent(systemColor.whiteComponent);
        break;
    case rgb:
        color.red = clampedComponent(systemColor.redComponent);
        color.green = clampedComponent(systemColor.greenComponent);
        color.blue = clampedComponent(systemColor.blueComponent);
        break;
    default:
        // Another color space model leaves the style without a color instead of failing the whole
        // run.
        return std::nullopt;
    }
    color.alpha = clampedComponent(systemColor.alphaComponent);
    return color;
}

// A model color passes through unchanged; clamping applies to archived colors only.
std::optional<Color> colorFrom(const std::optional<ColorAttribute>& attribute) {
    if (!attribute) {
        return std::nullopt;
    }
    if (auto color = std::get_if<Color>(&*attribute)) {
        return *color;
    }
    return colorFrom(std::get<platform::ArchivedColor>(*attribute));
}

// The platform numbers center 1 and right 2, the other way round from the document's JSON.
TextStyle::Alignment alignmentFrom(std::int64_t platformAlignment) {
    // The JSON raw values cannot be used here: 1 is right and 2 is center there, so mapping
    // through them would swap the two.
    switch (platformAlignment) {
    case 0:
        return TextStyle::Alignment::left;
    case 1:
        return TextStyle::Alignment::center;
    case 2:
        return TextStyle::Alignment::right;
    case 3:
        return TextStyle::Alignment::justify;
    // Covers 4 as well as unknown numbers, so an archived alignment cannot fail the style.
    default:
        return TextStyle::Alignment::natural;
    }
}

void applyParagraphStyle(TextStyle& style, const std::optional<ParagraphStyleAttribute>& attribute) {
    if (!attribute) {
        // Keeps the defaults of TextStyle: left alignment, with line height and paragraph spacing
        // absent.
        return;
    }
    if (auto paragraphStyle = std::get_if<ParagraphStyle>(&*attribute)) {
        style.alignment = paragraphStyle->alignment.value_or(TextStyle::Alignment::left);
        style.lineHeight = paragraphStyle->lineHeight;
        // A model paragraph style without spacing gives 0, whereas no paragraph style, or an
        // archived one, leaves the spacing absent. The comparison of styles tells 0 and absent
        // apart.
        style.paragraphSpacing = paragraphStyle->paragraphSpacing.value_or(0);
        return;
    }
    const auto& systemStyle = std::get<platform::ArchivedParagraphStyle>(*attribute);
    style.alignment = alignmentFrom(systemStyle.alignment);
    // A minimum of 0, a negative one, NaN or infinity leaves the line height absent, so a stored
    // lineHeight from this path is a finite positive number.
    if (std::isfinite(systemStyle.minimumLineHeight) && systemStyle.minimumLineHeight > 0) {
        style.lineHeight = systemStyle.minimumLineHeight;
    }
}

TextStyle resolve(const RunAttributes& run) {
    TextStyle style;
    // Runs first because it is the step that throws for a missing or nameless font; the steps
    // after it treat an empty attribute as absent.
    applyFont(style, run.font);
    style.color = colorFrom(run.color);
    applyParagraphStyle(style, run.paragraphStyle);
    if (run.transformValue) {
        style.transform = platform::json::fromRawValue<TextStyle::Transform>(*run.transformValue);
    }
    style.verticalAlignment = run.verticalAlignment;
    style.hyperlink = run.hyperlink;
    style.letterSpacing = run.kern;
    style.range = run.range;
    style.strikethrough = run.strikethrough;
    style.underline = run.underline;
    return style;
}

// Decorations are on only for the single style 1; any other style leaves them absent, never false.
std::optional<bool> decorationFrom(std::optional<std::int64_t> value) {
    // An empty optional compares unequal to 1, so a missing attribute needs no test of its own.
    // For example, 1 gives true, while 0, 2 and a missing value all give absent.
    return value == 1 ? std::optional<bool>(true) : std::nullopt;
}

std::string keyDescription(std::string_view key) {
    return "AttributesCodingKeys(stringValue: \"" + std::string(key) + "\", intValue: nil)";
}

// The archived form: an object holding a Base64 keyed archive of a platform object under "_archive". Once an
// archive is there, it must hold an object of the class asked for.
template <class SystemObject> std::optional<SystemObject> decodeAttributeIfPresent(const Found& value) {
    // Returning nothing means "not in archived form", which lets the caller go on to the model
    // form of the same value.
    auto attribute = nestedObjectIfPresent(value);
    if (!attribute) {
        return std::nullopt;
    }
    auto archive = attribute->decoderIfPresent(TextStyle::EncodedAttributeCodingKeys::archive);
    // A null archive counts as no archive, so it does not reach the stricter check below.
    if (!archive || archive->decodeNil()) {
        return std::nullopt;
    }
    auto object = platform::unarchiveBase64<SystemObject>(archive->decodeStringView());
    if (!object) {
        attribute->failDataCorrupted(TextStyle::EncodedAttributeCodingKeys::archive,
                                     "Unarchiving system object attribute for key " + keyDescription(value.key()) +
                                         " failed");
    }
    return object;
}

// JSON form: the first key of a group that holds a value decides; a value that does not decode fails the style.
template <class Model, class SystemObject>
std::optional<Attribute<Model, SystemObject>>
decodeTextStyleAttributeIfPresent(const KeyedDecodingContainer& attributes, std::initializer_list<Found> group) {
    for (const auto& value : group) {
        // For each key the archived form is tried before the model form, since both are objects
        // and the archive key tells them apart. A later key is looked at only when the earlier one
        // gave neither: with both font keys filled, the system font is not read.
        if (auto systemObject = decodeAttributeIfPresent<SystemObject>(value)) {
            return Attribute<Model, SystemObject>{*systemObject};
        }
        if (auto model = attributes.decodeIfPresent<Model>(value)) {
            return Attribute<Model, SystemObject>{*model};
        }
    }
    return std::nullopt;
}

std::optional<std::string> decodeHyperlink(const Found& value) {
    auto url = decodeAttributeIfPresent<platform::ArchivedUrl>(value);
    // A link has no model form to fall back on. The unarchived URL may itself lack an absolute
    // string, which leaves the link absent too.
    return url ? url->absoluteString : std::nullopt;
}

// Read as Range reads its two members; a run whose range does not read has none.
constexpr platform::json::KeySet styleKeys{TextStyle::CodingKeys::attributes, TextStyle::CodingKeys::encodedAttributes,
                                           Range::CodingKeys::location, Range::CodingKeys::length,
                                           TextStyle::CodingKeys::verticalAlignment};
using StyleMembers = platform::json::FoundMembers<styleKeys>;

std::optional<platform::Range> decodeRange(const StyleMembers& members) {
    auto location = members[Range::CodingKeys::location];
    auto length = members[Range::CodingKeys::length];
    // Styles without a range are common; settling them here spares a thrown error each.
    if (!location || !length) {
        return std::nullopt;
    }
    // Both numbers have to be readable, so a run never gets half a range: location 3 and length 5
    // give {3, 5}, but an unreadable length gives no range at all.
    auto start = location->int64IfReadable();
    auto count = length->int64IfReadable();
    if (!start || !count) {
        return std::nullopt;
    }
    return platform::Range{*start, *count};
}

// The attribute object of a run or style; older documents put the attributes on the run itself.
KeyedDecodingContainer attributeObject(const KeyedDecodingContainer& keys, const Found& attributes,
                                       const Found& encodedAttributes) {
    // The order matters: "attributes" wins over "encodedAttributes", and the object itself is the
    // last resort, used when neither yields a nested object.
    if (auto object = nestedObjectIfPresent(attributes)) {
        return *object;
    }
    return nestedObjectIfPresent(encodedAttributes).value_or(keys);
}

// The lookups of decode and decodeKern go through this set. The dictionary form does not use it
// but finds its names one by one.
constexpr platform::json::KeySet attributeKeys{Keys::font,
                                               Keys::systemFont,
                                               Keys::hyperlink,
                                               Keys::color,
                                               Keys::colorDictionary,
                                               Keys::systemColor,
                                               Keys::foregroundColor,
                                               Keys::paragraphStyle,
                                               Keys::systemParagraphStyle,
                                               Keys::kern,
                                               Keys::systemKern,
                                               Keys::transform,
                                               Keys::strikethrough,
                                               Keys::underline};
using AttributeMembers = platform::json::FoundMembers<attributeKeys>;

std::optional<double> decodeKern(const AttributeMembers& attributes) {
    // The document's own key decides; the platform's key is read only when the first has no value.
    // runAttributes keeps the same order.
    if (auto value = attributes.decodeIfPresent<double>(Keys::kern)) {
        return value;
    }
    return attributes.decodeIfPresent<double>(Keys::systemKern);
}

// A dictionary attribute is the model form written as an object: it goes through JSON text to the model decoder.
template <class Model> std::optional<Model> decodeModel(const platform::ArchiveValue& dictionary) {
    // Catching the error here is what lets textStyleAttribute move on to the next name when a
    // dictionary does not fit the model.
    try {
        platform::json::TextBuffer text;
        platform::json::appendEncodedText(text, dictionary);
        return platform::json::decodeText<Model>(text.text());
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

// Points into the dictionary instead of copying the value, so the result must not outlive it; null
// means the name is missing.
const platform::ArchiveValue* valueNamed(const platform::ArchiveDictionary& attributes, std::string_view name) {
    auto found = attributes.find(name);
    return found == attributes.end() ? nullptr : &found->second;
}

// An integer or a real, as a real, which is also how the JSON reader reads either as a Double.
std::optional<double> numberValue(const platform::ArchiveDictionary& attributes, std::string_view name) {
    auto value = valueNamed(attributes, name);
    if (!value) {
        return std::nullopt;
    }
    if (auto integer = value->get<std::int64_t>()) {
        return static_cast<double>(*integer);
    }
    if (auto number = value->get<double>()) {
        return *number;
    }
    return std::nullopt;
}

// Dictionary form: nothing here fails; an unusable value lets the next name of the group decide.
template <class Model, class SystemObject>
std::optional<Attribute<Model, SystemObject>> textStyleAttribute(const platform::ArchiveDictionary& attributes,
                                                                 std::initializer_list<std::string_view> names) {
    for (auto name : names) {
        auto value = valueNamed(attributes, name);
        if (!value) {
            continue;
        }
        if (auto systemObject = value->template get<SystemObject>()) {
            return Attribute<Model, SystemObject>{*systemObject};
        }
        // Values that are neither the archived class nor a dictionary, such as a string or a
        // number, are passed over without the detour through JSON.
        if (!value->dictionary()) {
            continue;
        }
        // Unlike the JSON form, a failed decode falls through: a malformed dictionary under the
        // first font name still lets a descriptor under "NSFont" supply the font.
        if (auto model = decodeModel<Model>(*value)) {
            return Attribute<Model, SystemObject>{*model};
        }
    }
    return std::nullopt;
}

// Archived numbers bridge to integers when they are whole, as the platform's numbers do.
std::optional<std::int64_t> integerValue(const platform::ArchiveDictionary& attributes, std::string_view name) {
    auto value = valueNamed(attributes, name);
    if (!value) {
        return std::nullopt;
    }
    if (auto integer = value->get<std::int64_t>()) {
        return *integer;
    }
    auto number = value->get<double>();
    // Each test excludes a cast that would lose or break the value. 1.0 passes as 1 and 1.5 is
    // refused; NaN fails the comparison with its own truncation; infinity equals its truncation,
    // so the limit of 2^63 stops it, along with finite values too large for the integer.
    if (!number || std::trunc(*number) != *number || std::abs(*number) >= 0x1p63) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*number);
}

// What one unarchived run says.
RunAttributes runAttributes(const platform::ArchiveDictionary& attributes, std::optional<platform::Range> range) {
    RunAttributes run;
    run.font = textStyleAttribute<Font, platform::ArchivedFontDescriptor>(attributes, {Keys::font, Keys::systemFont});
    // This group is one name shorter than the one in decode, which also accepts "foregroundColor".
    run.color = textStyleAttribute<Color, platform::ArchivedColor>(
        attributes, {Keys::color, Keys::colorDictionary, Keys::systemColor});
    run.paragraphStyle = textStyleAttribute<ParagraphStyle, platform::ArchivedParagraphStyle>(
        attributes, {Keys::paragraphStyle, Keys::systemParagraphStyle});
    run.kern = numberValue(attributes, Keys::kern);
    if (!run.kern) {
        run.kern = numberValue(attributes, Keys::systemKern);
    }
    run.transformValue = integerValue(attributes, Keys::transform);
    // A real 1.0 counts as style 1 here, because integerValue turns whole reals into integers
    // before the decoration is judged.
    run.strikethrough = decorationFrom(integerValue(attributes, Keys::strikethrough));
    run.underline = decorationFrom(integerValue(attributes, Keys::underline));
    // The range comes from the caller; it is not looked up among the run's attributes.
    run.range = range;
    return run;
}

} // namespace

TextStyle TextStyle::decode(const Decoder& decoder) {
    // Range and vertical alignment are read from this outer object, everything else from the
    // attribute object found inside it, or from the outer object again when there is none.
    auto members = decoder.container().members<styleKeys>();
    auto attributeContainer =
        attributeObject(members.container(), members[CodingKeys::attributes], members[CodingKeys::encodedAttributes]);
    auto attributes = attributeContainer.members<attributeKeys>();
    RunAttributes run;
    // A missing font is reported only by resolve, after the other attributes have been decoded, so
    // a color that does not decode is reported ahead of it.
    run.font = decodeTextStyleAttributeIfPresent<Font, platform::ArchivedFontDescriptor>(
        attributeContainer, {attributes[Keys::font], attributes[Keys::systemFont]});
    run.hyperlink = decodeHyperlink(attributes[Keys::hyperlink]);
    run.color = decodeTextStyleAttributeIfPresent<Color, platform::ArchivedColor>(
        attributeContainer, {attributes[Keys::color], attributes[Keys::colorDictionary], attributes[Keys::systemColor],
                             attributes[Keys::foregroundColor]});
    run.paragraphStyle = decodeTextStyleAttributeIfPresent<ParagraphStyle, platform::ArchivedParagraphStyle>(
        attributeContainer, {attributes[Keys::paragraphStyle], attributes[Keys::systemParagraphStyle]});
    run.kern = decodeKern(attributes);
    run.transformValue = attributes.decodeIfPresent<std::int64_t>(Keys::transform);
    run.range = decodeRange(members);
    run.strikethrough = decorationFrom(attributes.decodeIfPresent<std::int64_t>(Keys::strikethrough));
    run.underline = decorationFrom(attributes.decodeIfPresent<std::int64_t>(Keys::underline));
    run.verticalAlignment = members.decodeLeniently<VerticalAlignment>(CodingKeys::verticalAlignment);
    return resolve(run);
}

TextStyle TextStyle::make(const platform::ArchiveDictionary& attributes, std::optional<platform::Range> range) {
    // Throws through applyFont when the font is missing or is a descriptor without a PostScript
    // name.
    return resolve(runAttributes(attributes, range));
}

std::optional<TextStyle> TextStyle::makeIfReadable(const platform::ArchiveDictionary& attributes,
                                                   std::optional<platform::Range> range) {
    auto run = runAttributes(attributes, range);
    // Tested on the collected run before resolve, so that an unusable font ends in an empty result
    // without an exception being thrown and caught.
    if (!isUsable(run.font)) {
        return std::nullopt;
    }
    return resolve(run);
}

bool TextStyle::isSameWithTextStyleIgnoringLetterSpacing(const TextStyle& textStyle) const {
    // The range is not compared, so runs at different places in a text can be equal. Numbers must
    // match exactly, and an absent value differs from 0. The has_value comparison has to precede
    // the link comparison, which dereferences both links once this one is present. A new field
    // that affects the look belongs in this chain.
    return isCanonicallyEqual(fontName, textStyle.fontName) && fontSize == textStyle.fontSize &&
           color == textStyle.color && alignment == textStyle.alignment &&
           verticalAlignment == textStyle.verticalAlignment && lineHeight == textStyle.lineHeight &&
           hyperlink.has_value() == textStyle.hyperlink.has_value() &&
           (!hyperlink || isCanonicallyEqual(*hyperlink, *textStyle.hyperlink)) &&
           fontVariationSettings == textStyle.fontVariationSettings && paragraphSpacing == textStyle.paragraphSpacing &&
           strikethrough == textStyle.strikethrough && underline == textStyle.underline &&
           transform == textStyle.transform;
}

bool TextStyle::operator==(const TextStyle& other) const {
    // Absent letter spacing and a spacing of 0 are different here, though the comparison above
    // treats such styles as the same.
    return isSameWithTextStyleIgnoringLetterSpacing(other) && letterSpacing == other.letterSpacing;
}

} // namespace QuarvelKit
