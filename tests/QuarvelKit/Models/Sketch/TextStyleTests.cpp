/*
 * Exercises text styles along their three sources: plain JSON, Base64 archives embedded in that
 * JSON, and attribute maps passed to TextStyle::make. The sources differ in strictness: a
 * malformed present value usually fails a JSON decode, while in a map an unusable value often just
 * leaves the attribute empty or lets another key decide. A usable font is required on every route.
 * Small builders assemble runs and maps around a valid font so that a test varies one thing, and
 * the closing tests cover the two ways of comparing styles, with and without letter spacing.
 */
#include "Platform/Json/Encoder.hpp"
#include "Platform/Json/Reader.hpp"
#include "Platform/Json/Writer.hpp"
#include "QuarvelKit/Models/Sketch/TextStyle.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using platform::json::decodeText;
using platform::json::DecodingError;
using QuarvelKit::TextStyle;

// The font is required, so this fragment is the smallest attribute content that decodes. It has no
// trailing comma.
const std::string font = R"("MSAttributedStringFontAttribute": {"attributes": {"name": "Inter-Bold", "size": 14}})";

// A run object whose attribute object holds the font and the given members.
TextStyle run(const std::string& attributeMembers) {
    // The members follow the font directly, so they must be empty or begin with a comma.
    return decodeText<TextStyle>(R"({"location": 0, "length": 1, "attributes": {)" + font + attributeMembers + "}}");
}

// Returns the error's description for comparison. The kind check does not stop the function, so a
// wrong kind is reported together with the message. When nothing is thrown, the fixed text makes
// the caller's comparison fail, and an exception of another type passes through to the test.
std::string failureMessage(const std::function<void()>& decode) {
    try {
        decode();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        return error.debugDescription();
    }
    return "no failure";
}

TEST(TextStyleTests, RunWithOnlyAFontLeavesEverythingElseEmpty) {
    auto style = decodeText<TextStyle>(R"({"_class": "stringAttribute", "location": 2, "length": 3,
        "attributes": {)" + font + "}}");
    EXPECT_EQ(style.fontName, "Inter-Bold");
    EXPECT_EQ(style.fontSize, 14);
    // Alignment falls back to left, while the other attributes that were not given stay empty.
    EXPECT_EQ(style.alignment, TextStyle::Alignment::left);
    EXPECT_EQ(style.range, (platform::Range{2, 3}));
    EXPECT_FALSE(style.color);
    EXPECT_FALSE(style.verticalAlignment);
    EXPECT_FALSE(style.lineHeight);
    EXPECT_FALSE(style.hyperlink);
    EXPECT_FALSE(style.letterSpacing);
    EXPECT_FALSE(style.fontVariationSettings);
    // Spacing is empty here because there is no paragraph style at all; a paragraph style object
    // in the JSON that lacks the member gives 0 instead.
    EXPECT_FALSE(style.paragraphSpacing);
    EXPECT_FALSE(style.strikethrough);
    EXPECT_FALSE(style.underline);
    EXPECT_FALSE(style.transform);
}

TEST(TextStyleTests, ReadsFontColorParagraphStyleAndKerningOfTheJsonForm) {
    auto style = run(R"(,
        "MSAttributedStringColorAttribute": {"swatchID": "S1", "red": 0.1, "green": 0.2, "blue": 0.3, "alpha": 1},
        "paragraphStyle": {"_class": "paragraphStyle", "alignment": 2, "minimumLineHeight": 20,
                           "paragraphSpacing": 4},
        "kerning": 0.5, "MSAttributedStringTextTransformAttribute": 1, "strikethroughStyle": 1)");
    EXPECT_EQ(style.fontName, "Inter-Bold");
    ASSERT_TRUE(style.color);
    EXPECT_EQ(style.color->sourceIdentifier, "S1");
    EXPECT_EQ(style.color->green, 0.2);
    // In this JSON model 2 is centre and 1 is right. Platform paragraph style objects use these
    // two numbers the other way round, so the mappings must not be merged.
    EXPECT_EQ(style.alignment, TextStyle::Alignment::center);
    EXPECT_EQ(style.lineHeight, 20);
    EXPECT_EQ(style.paragraphSpacing, 4);
    EXPECT_EQ(style.letterSpacing, 0.5);
    EXPECT_EQ(style.transform, TextStyle::Transform::uppercase);
    EXPECT_EQ(style.strikethrough, true);
    // An attribute that was not given stays empty and does not become false.
    EXPECT_FALSE(style.underline);
}

// The attributes come from the attributes member if it is an object, otherwise from
// encodedAttributes, and otherwise from the outer object itself. The empty array in the second
// text is not an object, so the flat form is read. Vertical alignment and range stand beside the
// attributes, not inside them.
TEST(TextStyleTests, ChoosesTheAttributeObject) {
    auto encoded = decodeText<TextStyle>(R"({"encodedAttributes": {)" + font + R"(}, "verticalAlignment": 1})");
    EXPECT_EQ(encoded.fontName, "Inter-Bold");
    EXPECT_EQ(encoded.verticalAlignment, TextStyle::VerticalAlignment::center);
    EXPECT_FALSE(encoded.range);

    auto flat = decodeText<TextStyle>(R"({"attributes": [], "location": 1, "length": 2, )" + font + "}");
    EXPECT_EQ(flat.fontSize, 14);
    EXPECT_EQ(flat.range, (platform::Range{1, 2}));

    auto attributesFirst = decodeText<TextStyle>(R"({"attributes": {)" + font + R"(}, "encodedAttributes": {
        "MSAttributedStringFontAttribute": {"attributes": {"name": "Other", "size": 9}}}})");
    EXPECT_EQ(attributesFirst.fontName, "Inter-Bold");
}

// These two values sit outside the strict attributes: an unknown number, a wrong type or a
// fractional location leaves them empty. A range needs both location and length, so one alone
// gives none.
TEST(TextStyleTests, VerticalAlignmentAndRangeNeverFail) {
    for (auto members :
         {R"("verticalAlignment": 7)", R"("verticalAlignment": "top")", R"("location": "2", "length": 1)",
          R"("location": 2.5, "length": 1)", R"("location": 2)", R"("length": 1, "location": null)"}) {
        auto style = decodeText<TextStyle>(R"({"attributes": {)" + font + "}, " + members + "}");
        EXPECT_FALSE(style.verticalAlignment) << members;
        EXPECT_FALSE(style.range) << members;
    }
}

TEST(TextStyleTests, DecorationsAreTrueOnlyForStyleOne) {
    // Style 0 and other numbers give an empty value, not false, and this difference counts when
    // styles are compared.
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"1", true}, {"0", std::nullopt}, {"2", std::nullopt}, {"9", std::nullopt}};
    for (const auto& [value, expected] : cases) {
        auto style = run(std::string(R"(, "strikethroughStyle": )") + value + R"(, "underlineStyle": )" + value);
        EXPECT_EQ(style.strikethrough, expected) << value;
        EXPECT_EQ(style.underline, expected) << value;
    }
}

TEST(TextStyleTests, ReadsTheTransform) {
    // Numbers without a known transform, including 0, leave it empty and do not fail the style.
    const std::pair<const char*, std::optional<TextStyle::Transform>> cases[] = {{"0", std::nullopt},
                                                                                 {"1", TextStyle::Transform::uppercase},
                                                                                 {"2", TextStyle::Transform::lowercase},
                                                                                 {"3", std::nullopt}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(run(std::string(R"(, "MSAttributedStringTextTransformAttribute": )") + value).transform, expected)
            << value;
    }
}

TEST(TextStyleTests, KerningFallsBackToTheSystemKeyOnlyWhenAbsent) {
    // A kerning of 0 is a real value and hides the NSKern of 2. Null counts as absent, so there
    // the system key is used. A kerning of the wrong type does not fall back but fails the style.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {R"(, "NSKern": 1.5)", 1.5},
        {R"(, "kerning": 0, "NSKern": 2)", 0},
        {R"(, "kerning": null, "NSKern": 2)", 2},
        {"", std::nullopt},
    };
    for (const auto& [members, expected] : cases) {
        EXPECT_EQ(run(members).letterSpacing, expected) << members;
    }
}

TEST(TextStyleTests, ReadsTheFontGroupInOrder) {
    // Within a font object the name may come from name, NSFontNameAttribute or, when the
    // attributes hold none, from the outer family. The size has two spellings as well. Of the two
    // font keys NSFont is used when the first is null and ignored when the first holds a font.
    const std::pair<const char*, const char*> cases[] = {
        {R"("MSAttributedStringFontAttribute": {"attributes": {"NSFontNameAttribute": "Sys", "size": 9}})", "Sys"},
        {R"("MSAttributedStringFontAttribute": {"family": "Fam", "attributes": {"NSFontSizeAttribute": 9}})", "Fam"},
        {R"("MSAttributedStringFontAttribute": null, "NSFont": {"attributes": {"name": "Second", "size": 9}})",
         "Second"},
        {R"("MSAttributedStringFontAttribute": {"attributes": {"name": "First", "size": 9}},
            "NSFont": {"attributes": {"name": "Second", "size": 9}})",
         "First"},
    };
    for (const auto& [attributes, name] : cases) {
        auto style = decodeText<TextStyle>(std::string(R"({"attributes": {)") + attributes + "}}");
        EXPECT_EQ(style.fontName, name) << attributes;
        EXPECT_EQ(style.fontSize, 9) << attributes;
    }
}

TEST(TextStyleTests, ReadsTheColorGroupInOrder) {
    // The reds 0.5 and 0.7 reveal which key supplied the colour. A null under an earlier key is
    // passed over and does not end the search.
    const std::pair<const char*, double> cases[] = {
        {R"("MSAttributedStringColorDictionaryAttribute": {"red": 0.5, "green": 0, "blue": 0, "alpha": 1},
            "foregroundColor": {"red": 0.7, "green": 0, "blue": 0, "alpha": 1})",
         0.5},
        {R"("MSAttributedStringColorAttribute": null,
            "foregroundColor": {"red": 0.7, "green": 0, "blue": 0, "alpha": 1})",
         0.7},
    };
    for (const auto& [members, red] : cases) {
        auto style = run(std::string(", ") + members);
        ASSERT_TRUE(style.color) << members;
        EXPECT_EQ(style.color->red, red) << members;
    }
}

TEST(TextStyleTests, MalformedPresentValuesFailTheStyle) {
    // The first two texts also hold a readable fallback, a complete foregroundColor and a numeric
    // NSKern. They must still fail, because a fallback serves absent or null values, not broken
    // ones. A boolean is not accepted as the number 1.
    const char* cases[] = {
        R"(, "MSAttributedStringColorAttribute": {"red": 1, "green": 0, "blue": 0},
           "foregroundColor": {"red": 1, "green": 0, "blue": 0, "alpha": 1})",
        R"(, "kerning": "1", "NSKern": 2)",
        R"(, "MSAttributedStringTextTransformAttribute": 1.5)",
        R"(, "strikethroughStyle": true)",
        R"(, "paragraphStyle": {"alignment": "left"})",
        R"(, "paragraphStyle": [])",
    };
    for (auto members : cases) {
        EXPECT_THROW(run(members), DecodingError) << members;
    }
    // The same holds for fonts: a first font object without attributes fails the style even though
    // NSFont is complete.
    auto fontWithoutAttributes = R"({"attributes": {"MSAttributedStringFontAttribute": {"name": "A"},
        "NSFont": {"attributes": {"name": "B", "size": 9}}}})";
    EXPECT_THROW(decodeText<TextStyle>(fontWithoutAttributes), DecodingError);
    auto fontWithoutName = R"({"attributes": {"MSAttributedStringFontAttribute": {"attributes": {"size": 9}}}})";
    EXPECT_THROW(decodeText<TextStyle>(fontWithoutName), DecodingError);
}

TEST(TextStyleTests, AFontWithoutASizeFailsOnTheSystemSize) {
    try {
        decodeText<TextStyle>(R"({"attributes": {"MSAttributedStringFontAttribute": {"attributes": {"name": "A"}}}})");
        // Without this line a decode that succeeds would let the test pass without a check.
        ADD_FAILURE() << "a font without a size decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
        // The error names the system spelling of the size, not the plain one. The path ends at the
        // object that was searched, and the missing key itself is not part of it.
        EXPECT_EQ(error.debugDescription(), "No value associated with key \"NSFontSizeAttribute\".");
        EXPECT_EQ(error.codingPath(),
                  (std::vector<std::string>{"attributes", "MSAttributedStringFontAttribute", "attributes"}));
    }
}

TEST(TextStyleTests, NoFontFailsWithItsOwnMessage) {
    // JSON without a font and an empty attribute map must give the same message, since callers of
    // either route see the same failure.
    auto message = failureMessage([] { decodeText<TextStyle>(R"({"attributes": {"kerning": 1}})"); });
    EXPECT_EQ(message, "Reading text style font attribute failed");
    EXPECT_EQ(failureMessage([] { TextStyle::make({}, std::nullopt); }), "Reading text style font attribute failed");
}

TEST(TextStyleTests, ReadsParagraphStyleModels) {
    struct Case {
        const char* paragraphStyle;
        TextStyle::Alignment alignment;
        std::optional<double> lineHeight;
        std::optional<double> paragraphSpacing;
    };
    // A nested style object wins over the members beside it, so alignment 3 is used and 1 ignored;
    // a style that is not an object is skipped. The unknown alignment 9 becomes left. Spacing that
    // is not given is 0, whereas a missing line height stays empty.
    const Case cases[] = {
        {R"({"alignment": 1})", TextStyle::Alignment::right, std::nullopt, 0},
        {R"({"alignment": 9, "minimumLineHeight": 18})", TextStyle::Alignment::left, 18, 0},
        {R"({"style": {"alignment": 3, "paragraphSpacing": 6}, "alignment": 1})", TextStyle::Alignment::justify,
         std::nullopt, 6},
        {R"({"style": 5, "alignment": 4})", TextStyle::Alignment::natural, std::nullopt, 0},
    };
    for (const auto& test : cases) {
        auto style = run(std::string(R"(, "paragraphStyle": )") + test.paragraphStyle);
        EXPECT_EQ(style.alignment, test.alignment) << test.paragraphStyle;
        EXPECT_EQ(style.lineHeight, test.lineHeight) << test.paragraphStyle;
        EXPECT_EQ(style.paragraphSpacing, test.paragraphSpacing) << test.paragraphStyle;
    }
}

TEST(TextStyleTests, ReadsVariationSettingsOfTheFont) {
    using Settings = std::optional<std::map<std::uint32_t, double>>;
    // Keys must fit an unsigned 32-bit number: "-1" is below the range and 4294967296 is one above
    // its maximum, so both are dropped along with text keys, while "+8" reads as 8. One value that
    // is not a number discards the whole map but not the font. An empty object gives an empty map,
    // which differs from none.
    const std::pair<const char*, Settings> cases[] = {
        {R"({"7": 1, "x": 2, "": 3, "-1": 4, "4294967296": 5})", std::map<std::uint32_t, double>{{7, 1}}},
        {R"({"+8": 1, "2003265652": 700})", std::map<std::uint32_t, double>{{8, 1}, {2003265652, 700}}},
        {"{}", std::map<std::uint32_t, double>{}},
        {R"({"7": 1, "8": "2"})", std::nullopt},
        {"[1]", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& [variation, expected] : cases) {
        auto text = std::string(R"({"attributes": {"MSAttributedStringFontAttribute": {"attributes": {)") +
                    R"("name": "Roboto", "size": 12, "variation": )" + variation + "}}}}";
        EXPECT_EQ(decodeText<TextStyle>(text).fontVariationSettings, expected) << variation;
    }
}

// Keyed archives of a font descriptor (Menlo-Bold, 13 points), an RGB colour (0.25, 0.5, 1) and the URL
// https://example.com/a, as older documents hold them in Base64.
const std::string archivedFont =
    "YnBsaXN0MDDUAQMFCQIEBgpZJGFyY2hpdmVyXxAPTlNLZXllZEFyY2hpdmVyWCR2ZXJzaW9uEgABhqBUJHRvcNEHCFRyb290gAdY"
    "JG9iamVjdHOpCwwNDg8QGyImVSRudWxsXxATTlNGb250U2l6ZUF0dHJpYnV0ZV8QE05TRm9udE5hbWVBdHRyaWJ1dGUiQVAAAFpN"
    "ZW5sby1Cb2xk0xEVGRIWGldOUy5rZXlzohMUgAGAAlpOUy5vYmplY3RzohcYgAOABFYkY2xhc3OABtIcHh0fWiRjbGFzc25hbWVf"
    "EBNOU011dGFibGVEaWN0aW9uYXJ5WCRjbGFzc2Vzox0gIVxOU0RpY3Rpb25hcnlYTlNPYmplY3TSIxkkJV8QGk5TRm9udERlc2Ny"
    "aXB0b3JBdHRyaWJ1dGVzgAWACNIcHicoXxAQTlNGb250RGVzY3JpcHRvcqInIQAIABEAGwAtADYAOwBAAEMASABKAFMAXQBjAHkA"
    "jwCUAJ8ApgCuALEAswC1AMAAwwDFAMcAzgDQANUA4AD2AP8BAwEQARkBHgE7AT0BPwFEAVcAAAAAAAACAQAAAAAAAAApAAAAAAAA"
    "AAAAAAAAAAABWg==";
const std::string archivedColor =
    "YnBsaXN0MDDUAQMFCQIEBgpZJGFyY2hpdmVyXxAPTlNLZXllZEFyY2hpdmVyWCR2ZXJzaW9uEgABhqBUJHRvcNEHCFRyb290gAFY"
    "JG9iamVjdHOjCwwTVSRudWxs0w0PEQ4QElxOU0NvbG9yU3BhY2UQAVVOU1JHQkswLjI1IDAuNSAxAFYkY2xhc3OAAtIUFhUXWiRj"
    "bGFzc25hbWVXTlNDb2xvclgkY2xhc3Nlc6IVGFhOU09iamVjdAgRGy02O0BDSEpTV11kcXN5hYyOk56mr7IAAAAAAAABAQAAAAAA"
    "AAAZAAAAAAAAAAAAAAAAAAAAuw==";
const std::string archivedUrl =
    "YnBsaXN0MDDUAQMFCQIEBgpZJGFyY2hpdmVyXxAPTlNLZXllZEFyY2hpdmVyWCR2ZXJzaW9uEgABhqBUJHRvcNEHCFRyb290gAJY"
    "JG9iamVjdHOkCwwNFFUkbnVsbF8QFWh0dHBzOi8vZXhhbXBsZS5jb20vYdMOEBIPERNXTlMuYmFzZYAAW05TLnJlbGF0aXZlgAFW"
    "JGNsYXNzgAPSFRcWGFokY2xhc3NuYW1lVU5TVVJMWCRjbGFzc2VzohYZWE5TT2JqZWN0CBEbLTY7QENISlNYXnZ9hYeTlZyeo660"
    "vcAAAAAAAAABAQAAAAAAAAAaAAAAAAAAAAAAAAAAAAAAyQ==";

// The text is inserted without escaping, which suits Base64 because its alphabet has no quotes or
// backslashes.
std::string archived(const std::string& archive) {
    return R"({"_archive": ")" + archive + R"("})";
}

TEST(TextStyleTests, ReadsArchivedAttributes) {
    // The font object holds an archive and a plain model with another name and size. The
    // expectations below show that the archive decides.
    auto style = decodeText<TextStyle>(R"({"attributes": {"MSAttributedStringFontAttribute": {"_archive": ")" +
                                       archivedFont + R"(", "attributes": {"name": "Model", "size": 9}},
        "MSAttributedStringColorAttribute": )" +
                                       archived(archivedColor) + R"(, "link": )" + archived(archivedUrl) + "}}");
    EXPECT_EQ(style.fontName, "Menlo-Bold");
    EXPECT_EQ(style.fontSize, 13);
    ASSERT_TRUE(style.color);
    EXPECT_EQ(style.color->red, 0.25);
    EXPECT_EQ(style.color->green, 0.5);
    EXPECT_EQ(style.color->blue, 1);
    EXPECT_EQ(style.color->alpha, 1);
    EXPECT_EQ(style.hyperlink, "https://example.com/a");
}

TEST(TextStyleTests, ArchivesOnlyDecideWhenTheyHoldText) {
    // A null archive is treated as absent, so the colour is read from the members beside it, while
    // a number there is an error. A link has no such plain form here: its url member is ignored
    // and the hyperlink stays empty.
    auto modelForm = run(R"(, "link": {"url": "https://example.com"},
        "MSAttributedStringColorAttribute": {"_archive": null, "red": 1, "green": 0, "blue": 0, "alpha": 1})");
    EXPECT_FALSE(modelForm.hyperlink);
    ASSERT_TRUE(modelForm.color);
    EXPECT_EQ(modelForm.color->red, 1);
    EXPECT_THROW(run(R"(, "MSAttributedStringColorAttribute": {"_archive": 5})"), DecodingError);
}

TEST(TextStyleTests, DamagedArchivesFailWithTheirKey) {
    // The first two texts break the Base64 itself, one with characters outside the alphabet and
    // one with a line break, which is not skipped. From the fourth entry on the archive is
    // readable but holds the wrong kind of object, such as a font under a colour key. The message
    // must name the key that was being read.
    const std::pair<std::string, const char*> cases[] = {
        {R"("NSColor": {"_archive": "not base64!"})", "NSColor"},
        {R"("NSColor": {"_archive": "YnBs\naXN0"})", "NSColor"},
        {R"("NSColor": {"_archive": "AAEC"})", "NSColor"},
        {R"("NSColor": )" + archived(archivedFont), "NSColor"},
        {R"("link": )" + archived(archivedColor), "link"},
        {R"("MSAttributedStringColorAttribute": )" + archived(archivedFont), "MSAttributedStringColorAttribute"},
        {R"("MSAttributedStringColorDictionaryAttribute": )" + archived(archivedFont),
         "MSAttributedStringColorDictionaryAttribute"},
        {R"("foregroundColor": )" + archived(archivedFont), "foregroundColor"},
        {R"("paragraphStyle": )" + archived(archivedFont), "paragraphStyle"},
        {R"("NSParagraphStyle": )" + archived(archivedFont), "NSParagraphStyle"},
    };
    for (const auto& [members, key] : cases) {
        auto message = failureMessage([&] { run(", " + members); });
        EXPECT_EQ(message,
                  std::string("Unarchiving system object attribute for key AttributesCodingKeys(stringValue: \"") +
                      key + "\", intValue: nil) failed")
            << members;
    }
    // The font keys need their own loop because run adds a valid font in front, which would be
    // used before the archive under test is reached.
    for (auto key : {"MSAttributedStringFontAttribute", "NSFont"}) {
        auto message = failureMessage([&] {
            decodeText<TextStyle>(R"({"attributes": {")" + std::string(key) + R"(": )" + archived(archivedColor) +
                                  "}}");
        });
        EXPECT_EQ(message,
                  std::string("Unarchiving system object attribute for key AttributesCodingKeys(stringValue: \"") +
                      key + "\", intValue: nil) failed");
    }
}

// Attribute maps as an unarchived attributed string hands them over.
using platform::ArchiveDictionary;
using platform::ArchiveValue;

// The stored alternative follows from the argument's type, so std::int64_t{1} and 1.0 make
// different values. Tests that depend on the number kind must spell it out.
ArchiveValue value(ArchiveValue::Storage storage) {
    return ArchiveValue{std::move(storage)};
}
// The members are held through a shared pointer to a constant dictionary, so they cannot be
// changed through the value afterwards.
ArchiveValue dictionary(ArchiveDictionary members) {
    return value(std::make_shared<const ArchiveDictionary>(std::move(members)));
}

// Name and size lie one level down, under attributes, as in the JSON form of a font.
ArchiveValue fontDictionary(std::string name, double size) {
    return dictionary({{"attributes", dictionary({{"name", value(std::move(name))}, {"size", value(size)}})}});
}

// Blue is an integer while the other components are doubles, so a colour built here has to be read
// across both number kinds.
ArchiveValue colorDictionary(double red, double alpha) {
    return dictionary(
        {{"red", value(red)}, {"green", value(0.0)}, {"blue", value(std::int64_t{1})}, {"alpha", value(alpha)}});
}

// Leaving out the name gives a font object that is present but cannot be used.
ArchiveValue descriptor(std::optional<std::string> postscriptName, double pointSize) {
    return value(platform::ArchivedFontDescriptor{std::move(postscriptName), pointSize});
}

TEST(TextStyleAttributesTests, ReadsDictionariesThroughTheirJsonForm) {
    ArchiveDictionary attributes{
        {"MSAttributedStringFontAttribute", fontDictionary("Inter-Regular", 16)},
        {"MSAttributedStringColorAttribute", colorDictionary(0.5, 0.75)},
        {"paragraphStyle", dictionary({{"alignment", value(std::int64_t{3})}, {"minimumLineHeight", value(24.0)}})},
        {"kerning", value(std::int64_t{2})},
        {"MSAttributedStringTextTransformAttribute", value(std::int64_t{2})},
        {"underlineStyle", value(std::int64_t{1})},
        {"strikethroughStyle", value(std::int64_t{2})},
    };
    // The numbers carry the JSON meanings: transform 2 is lowercase, underline 1 is true and
    // strikethrough 2 gives nothing. The range is taken from the argument, not from the map.
    auto style = TextStyle::make(attributes, platform::Range{4, 5});
    EXPECT_EQ(style.fontName, "Inter-Regular");
    EXPECT_EQ(style.fontSize, 16);
    ASSERT_TRUE(style.color);
    EXPECT_EQ(style.color->red, 0.5);
    EXPECT_EQ(style.color->blue, 1);
    EXPECT_EQ(style.color->alpha, 0.75);
    EXPECT_EQ(style.alignment, TextStyle::Alignment::justify);
    EXPECT_EQ(style.lineHeight, 24);
    // The paragraph dictionary has no spacing, and as in the JSON form that reads as 0.
    EXPECT_EQ(style.paragraphSpacing, 0);
    EXPECT_EQ(style.letterSpacing, 2);
    EXPECT_EQ(style.transform, TextStyle::Transform::lowercase);
    EXPECT_EQ(style.underline, true);
    EXPECT_FALSE(style.strikethrough);
    EXPECT_EQ(style.range, (platform::Range{4, 5}));
    EXPECT_FALSE(style.verticalAlignment);
}

TEST(TextStyleAttributesTests, ReadsPlatformObjects) {
    ArchiveDictionary attributes{
        {"NSFont", descriptor("Menlo-Bold", 11)},
        {"NSColor", value(platform::ArchivedColor{0, 1.2, 0, 0, 0, -0.1})},
        {"NSParagraphStyle", value(platform::ArchivedParagraphStyle{1, 0})},
        {"NSKern", value(1.5)},
    };
    auto style = TextStyle::make(attributes, std::nullopt);
    EXPECT_EQ(style.fontName, "Menlo-Bold");
    EXPECT_EQ(style.fontSize, 11);
    EXPECT_FALSE(style.fontVariationSettings);
    ASSERT_TRUE(style.color);
    // Colour space model 0 is grey: the single value 1.2 is clamped to 1 and used for red, green
    // and blue, and the three zeros after it are ignored. Alpha -0.1 is clamped to 0.
    EXPECT_EQ(style.color->red, 1);
    EXPECT_EQ(style.color->green, 1);
    EXPECT_EQ(style.color->blue, 1);
    EXPECT_EQ(style.color->alpha, 0);
    EXPECT_FALSE(style.color->sourceIdentifier);
    EXPECT_EQ(style.alignment, TextStyle::Alignment::center);
    EXPECT_FALSE(style.lineHeight);
    // A platform paragraph style leaves the spacing empty, unlike a dictionary without that
    // member, which gives 0.
    EXPECT_FALSE(style.paragraphSpacing);
    EXPECT_EQ(style.letterSpacing, 1.5);
    EXPECT_FALSE(style.range);
}

TEST(TextStyleAttributesTests, MapsPlatformAlignmentsAndLineHeights) {
    struct Case {
        platform::ArchivedParagraphStyle paragraphStyle;
        TextStyle::Alignment alignment;
        std::optional<double> lineHeight;
    };
    // Here 1 is centre and 2 is right, and the unknown 7 becomes natural, where the JSON form
    // falls back to left. A line height counts only if it is positive and finite, so 0, -3 and
    // infinity give none.
    const Case cases[] = {
        {{0, 12}, TextStyle::Alignment::left, 12},
        {{1, -3}, TextStyle::Alignment::center, std::nullopt},
        {{2, 0}, TextStyle::Alignment::right, std::nullopt},
        {{3, std::numeric_limits<double>::infinity()}, TextStyle::Alignment::justify, std::nullopt},
        {{4, 0}, TextStyle::Alignment::natural, std::nullopt},
        {{7, 0}, TextStyle::Alignment::natural, std::nullopt},
    };
    for (const auto& test : cases) {
        ArchiveDictionary attributes{{"NSFont", descriptor("A", 1)}, {"NSParagraphStyle", value(test.paragraphStyle)}};
        auto style = TextStyle::make(attributes, std::nullopt);
        EXPECT_EQ(style.alignment, test.alignment) << test.paragraphStyle.alignment;
        EXPECT_EQ(style.lineHeight, test.lineHeight) << test.paragraphStyle.alignment;
    }
}

TEST(TextStyleAttributesTests, ReadsPlatformColorsByColorSpace) {
    struct Case {
        platform::ArchivedColor color;
        std::optional<std::array<double, 4>> components;
    };
    // Model 1 reads red, green and blue and skips the grey value: 0.2, 1.5 and -2 become 0.2, 1
    // and 0. Model 0 repeats its grey 0.4 and skips the rest. A component that is not a number
    // becomes 0, and model 3 gives no colour without failing the style.
    const Case cases[] = {
        {{1, 0, 0.2, 1.5, -2, 0.5}, std::array<double, 4>{0.2, 1, 0, 0.5}},
        {{0, 0.4, 1, 1, 1, 1}, std::array<double, 4>{0.4, 0.4, 0.4, 1}},
        {{1, 0, std::nan(""), 0, 0, 1}, std::array<double, 4>{0, 0, 0, 1}},
        {{3, 1, 1, 1, 1, 1}, std::nullopt},
    };
    for (const auto& test : cases) {
        // The font is present because make throws without one, whatever the other attributes hold.
        ArchiveDictionary attributes{{"NSFont", descriptor("A", 1)}, {"NSColor", value(test.color)}};
        auto color = TextStyle::make(attributes, std::nullopt).color;
        ASSERT_EQ(color.has_value(), test.components.has_value()) << test.color.colorSpaceModel;
        if (color) {
            EXPECT_EQ((std::array<double, 4>{color->red, color->green, color->blue, color->alpha}), *test.components);
        }
    }
}

TEST(TextStyleAttributesTests, UnusableValuesLetTheNextNameDecide) {
    // The first names for font, paragraph style and kerning hold values of the wrong shape, and
    // the second names supply the results. In JSON a wrongly typed kerning would fail the style
    // instead.
    ArchiveDictionary attributes{
        {"MSAttributedStringFontAttribute", dictionary({{"attributes", value(std::string("none"))}})},
        {"NSFont", descriptor("Second", 10)},
        {"MSAttributedStringColorAttribute", dictionary({{"red", value(1.0)}})},
        {"MSAttributedStringColorDictionaryAttribute", value(std::string("red"))},
        {"foregroundColor", colorDictionary(1, 1)},
        {"paragraphStyle", dictionary({{"alignment", value(std::vector<std::uint8_t>{1})}})},
        {"NSParagraphStyle", value(platform::ArchivedParagraphStyle{2, 0})},
        {"kerning", value(std::string("wide"))},
        {"NSKern", value(std::int64_t{2})},
        {"MSAttributedStringTextTransformAttribute", value(1.0)},
    };
    auto style = TextStyle::make(attributes, std::nullopt);
    EXPECT_EQ(style.fontName, "Second");
    // Colour behaves differently: the incomplete dictionary under the first key leaves the style
    // without one, although foregroundColor holds all four components.
    EXPECT_FALSE(style.color);
    EXPECT_EQ(style.alignment, TextStyle::Alignment::right);
    EXPECT_EQ(style.letterSpacing, 2);
    // The double 1.0 counts as the whole number 1.
    EXPECT_EQ(style.transform, TextStyle::Transform::uppercase);
}

TEST(TextStyleAttributesTests, FontsThatCannotBeUsedFail) {
    ArchiveDictionary unnamed{{"NSFont", descriptor(std::nullopt, 12)}};
    // A font object without a name has a message of its own. The second map puts the size directly
    // in the font dictionary, without attributes, and is reported like a map with no font.
    EXPECT_EQ(failureMessage([&] { TextStyle::make(unnamed, std::nullopt); }),
              "Reading text style font attribute font descriptor PostScript name failed");
    ArchiveDictionary unreadable{{"MSAttributedStringFontAttribute", dictionary({{"size", value(12.0)}})}};
    EXPECT_EQ(failureMessage([&] { TextStyle::make(unreadable, std::nullopt); }),
              "Reading text style font attribute failed");
}

// Archived runs are read without raising an error: no style exactly where making one fails, else the same style.
TEST(TextStyleAttributesTests, ARunIsReadableExactlyWhereMakingItsStyleSucceeds) {
    // The runs cover no font, an unnamed one, an unreadable dictionary, a good font, and an
    // unnamed font next to a named one. The expected result is not written down; the throwing
    // function sets it.
    const ArchiveDictionary runs[] = {
        {},
        {{"NSFont", descriptor(std::nullopt, 12)}},
        {{"MSAttributedStringFontAttribute", dictionary({{"size", value(12.0)}})}},
        {{"NSFont", descriptor("Inter-Bold", 12)}, {"NSKern", value(std::int64_t{2})}},
        {{"NSFont", descriptor(std::nullopt, 12)}, {"MSAttributedStringFontAttribute", descriptor("Inter", 9)}},
    };
    for (std::size_t index = 0; index < std::size(runs); ++index) {
        SCOPED_TRACE(index);
        auto readable = TextStyle::makeIfReadable(runs[index], platform::Range{1, 2});
        std::optional<TextStyle> made;
        try {
            made = TextStyle::make(runs[index], platform::Range{1, 2});
        } catch (const platform::Error&) {
        }
        // Both must agree on success before either value is read.
        ASSERT_EQ(readable.has_value(), made.has_value());
        if (made) {
            EXPECT_EQ(*readable, *made);
            // Equality of styles leaves the range out, so it needs a separate check.
            EXPECT_EQ(readable->range, made->range);
        }
    }
}

// The JSON round trip that a dictionary attribute stands for: the dictionary written as JSON text and read back
// as the model; nothing where either fails.
template <class Model> std::optional<Model> throughJson(const ArchiveValue& dictionary) {
    try {
        return decodeText<Model>(platform::json::encodeToText(dictionary));
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

// Compares the stored bytes because == would treat 0.0 and -0.0 as equal and would reject
// identical values that are not numbers.
bool isSameNumber(double first, double second) {
    return std::memcmp(&first, &second, sizeof first) == 0;
}

// A run's colour dictionary reads as its JSON text reads, to the bit, odd values included.
TEST(TextStyleAttributesTests, ColorDictionariesReadAsTheirJsonTextReads) {
    const double huge = std::numeric_limits<double>::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    auto components = [](ArchiveValue red, ArchiveValue green, ArchiveValue blue, ArchiveValue alpha) {
        return ArchiveDictionary{{"red", std::move(red)}, {"green", std::move(green)}, {"blue", std::move(blue)},
                                 {"alpha", std::move(alpha)}};
    };
    // The members are taken by value, so the shared plain colour stays unchanged. An existing key
    // is replaced, which the last case relies on to swap the red component.
    auto with = [](ArchiveDictionary members, std::string key, ArchiveValue extra) {
        members.insert_or_assign(std::move(key), std::move(extra));
        return members;
    };
    auto without = [](ArchiveDictionary members, const std::string& key) {
        members.erase(key);
        return members;
    };
    const auto plain = components(value(0.25), value(0.5), value(0.75), value(1.0));
    // The cases cover integers and doubles at their limits, negative zero, non-finite numbers,
    // wrong types, missing components, unusual swatch identifiers, and extra members or keys that
    // may be hard to write as JSON. The explicit length 23 keeps the zero byte inside that string
    // and the text after it, which a plain literal would cut off.
    const ArchiveDictionary cases[] = {
        plain,
        components(value(std::int64_t{0}), value(std::int64_t{1}), value(std::int64_t{-3}), value(std::int64_t{2})),
        components(value(huge), value(-huge), value(5e-324), value(1e22)),
        components(value(1.2345678901234568e20), value(1.2345678901234567e19), value(9.223372036854776e18),
                   value(-9.223372036854776e18)),
        components(value(std::numeric_limits<std::int64_t>::max()), value(std::numeric_limits<std::int64_t>::min()),
                   value(123456.0), value(0.1)),
        components(value(-0.0), value(0.0), value(-1.0), value(-1e-7)),
        components(value(nan), value(0.0), value(0.0), value(1.0)),
        components(value(0.0), value(infinity), value(0.0), value(1.0)),
        components(value(true), value(0.0), value(0.0), value(1.0)),
        components(value(std::string("1")), value(0.0), value(0.0), value(1.0)),
        components(value(0.0), value(0.0), value(0.0), value(std::monostate{})),
        without(plain, "alpha"),
        without(plain, "red"),
        {},
        with(plain, "swatchID", value(std::string("0A1B-C2"))),
        with(plain, "swatchID", value(std::string("Gr\xC3\xBCn"))),
        with(plain, "swatchID", value(std::string("\xFF"))),
        with(plain, "swatchID", value(std::string("tab\there\n\"quoted\"\0after", 23))),
        with(plain, "swatchID", value(std::monostate{})),
        with(plain, "swatchID", value(std::int64_t{7})),
        with(plain, "swatchID", value(false)),
        with(plain, "name", value(std::string("ignored"))),
        with(plain, "extra", value(nan)),
        with(plain, "extra", value(std::vector<std::uint8_t>{1, 2})),
        with(plain, "extra", value(platform::ArchivedColor{})),
        with(plain, "extra", dictionary({{"nested", value(1.0)}})),
        with(plain, "extra", dictionary({{"nested", value(infinity)}})),
        with(plain, "extra", value(std::make_shared<const platform::ArchiveArray>(platform::ArchiveArray{value(1.0)}))),
        with(plain, "\xC3\xA9", value(1.0)),
        with(plain, "\xC3", value(1.0)),
        with(plain, "red", value(std::numeric_limits<double>::denorm_min())),
    };
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(index);
        // The expected colour comes from a real trip through JSON text, so the test follows the
        // encoder and reader if their rules change. When the trip fails, for instance over an
        // extra member, the direct reading must give no colour either.
        auto expected = throughJson<QuarvelKit::Color>(dictionary(cases[index]));
        ArchiveDictionary attributes{{"NSFont", descriptor("A", 1)},
                                     {"MSAttributedStringColorAttribute", dictionary(cases[index])}};
        auto color = TextStyle::make(attributes, std::nullopt).color;
        ASSERT_EQ(color.has_value(), expected.has_value());
        if (expected) {
            EXPECT_EQ(color->sourceIdentifier, expected->sourceIdentifier);
            EXPECT_TRUE(isSameNumber(color->red, expected->red)) << color->red << " " << expected->red;
            EXPECT_TRUE(isSameNumber(color->green, expected->green)) << color->green << " " << expected->green;
            EXPECT_TRUE(isSameNumber(color->blue, expected->blue)) << color->blue << " " << expected->blue;
            EXPECT_TRUE(isSameNumber(color->alpha, expected->alpha)) << color->alpha << " " << expected->alpha;
        }
    }
}

TextStyle baseStyle() {
    TextStyle style;
    style.fontName = "Inter-Bold";
    style.fontSize = 12;
    // The colour has a swatch reference and the range is set, so that cases can change or remove
    // them and test how each counts.
    style.color = QuarvelKit::Color{"S1", std::nullopt, 0, 0, 0, 1};
    style.range = platform::Range{0, 4};
    return style;
}

// The change is applied to a fresh base style, and the two flags give the expected result of full
// equality and of the comparison that ignores letter spacing.
struct ComparisonCase {
    const char* description;
    std::function<void(TextStyle&)> change;
    bool isEqual;
    bool isSameIgnoringLetterSpacing;
};

class TextStyleComparisonTests : public testing::TestWithParam<ComparisonCase> {};

TEST_P(TextStyleComparisonTests, ComparesEveryFieldButTheRange) {
    auto changed = baseStyle();
    GetParam().change(changed);
    // Both comparisons run in both directions, so a rule that holds from one side only is caught.
    EXPECT_EQ(baseStyle() == changed, GetParam().isEqual);
    EXPECT_EQ(changed == baseStyle(), GetParam().isEqual);
    EXPECT_EQ(baseStyle().isSameWithTextStyleIgnoringLetterSpacing(changed), GetParam().isSameIgnoringLetterSpacing);
    EXPECT_EQ(changed.isSameWithTextStyleIgnoringLetterSpacing(baseStyle()), GetParam().isSameIgnoringLetterSpacing);
}

// Two colours with the same reference are equal whatever their name and components. With S2
// against S1 they differ although the components match, and a colour without a reference is equal
// here because its components match. An empty value is not a default: spacing 0 differs from none
// and an empty variation map from no map. Font sizes get no tolerance, so 12.0001 is not 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextStyleComparisonTests,
    testing::Values(
        ComparisonCase{"range",
                       [](TextStyle& style) {
                           style.range = platform::Range{9, 1};
                       },
                       true, true},
        ComparisonCase{"letter spacing", [](TextStyle& style) { style.letterSpacing = 0; }, false, true},
        ComparisonCase{"swatch colour components",
                       [](TextStyle& style) { style.color = QuarvelKit::Color{"S1", "Ink", 1, 1, 1, 0.5}; }, true,
                       true},
        ComparisonCase{"swatch reference",
                       [](TextStyle& style) { style.color = QuarvelKit::Color{"S2", std::nullopt, 0, 0, 0, 1}; }, false,
                       false},
        ComparisonCase{"colour without reference",
                       [](TextStyle& style) { style.color = QuarvelKit::Color{{}, std::nullopt, 0, 0, 0, 1}; }, true,
                       true},
        ComparisonCase{"no colour", [](TextStyle& style) { style.color.reset(); }, false, false},
        ComparisonCase{"font size", [](TextStyle& style) { style.fontSize = 12.0001; }, false, false},
        ComparisonCase{"font name case", [](TextStyle& style) { style.fontName = "inter-bold"; }, false, false},
        ComparisonCase{"empty variation map", [](TextStyle& style) { style.fontVariationSettings.emplace(); }, false,
                       false},
        ComparisonCase{"strikethrough", [](TextStyle& style) { style.strikethrough = true; }, false, false},
        ComparisonCase{"alignment", [](TextStyle& style) { style.alignment = TextStyle::Alignment::natural; }, false,
                       false},
        ComparisonCase{"hyperlink", [](TextStyle& style) { style.hyperlink = "https://example.com"; }, false, false},
        ComparisonCase{"transform", [](TextStyle& style) { style.transform = TextStyle::Transform::uppercase; }, false,
                       false}));

TEST(TextStyleComparisonTests, FontNamesCompareByCanonicalEquivalence) {
    auto precomposed = baseStyle();
    precomposed.fontName = "Caf\u00e9";
    auto decomposed = baseStyle();
    // The accent is a separate combining character here and part of the letter above, so the bytes
    // differ although the text is equivalent. A plain byte comparison would fail this test; letter
    // case, by contrast, does make names differ.
    decomposed.fontName = "Cafe\u0301";
    EXPECT_TRUE(precomposed == decomposed);
}

} // namespace
