/*
 * Checks how TextStyle reads and writes JSON, which inputs it refuses, what its factory normalises
 * and when two styles count as the same. The tables of round trips and failures are run by shared
 * helpers, which decode a text and then compare the written result or the kind of error. The
 * sameness table decodes both of its styles, so that a row can state exactly which keys are
 * present. At the end a subclass with a key of its own is used through a base pointer, which shows
 * that encoding and the font-name setter are dispatched to it.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/TextStyle.hpp"
#include "ModelKit/Workspace/Barrel.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::TextStyle;

namespace {
// Goes through the factory, so a letter spacing close to zero is dropped on the way in. A test
// that needs a stored zero has to decode it or call the setter instead.
std::shared_ptr<TextStyle> makeStyle(std::string fontName, double fontSize, std::optional<double> letterSpacing = {}) {
    return TextStyle::make({.fontName = std::move(fontName), .fontSize = fontSize, .letterSpacing = letterSpacing});
}

// extraKeys is spliced in straight after the font size, so a non-empty text must begin with a
// comma. std::to_string writes six decimals: 14.00009 becomes 14.000090, while a difference
// smaller than a millionth would be lost before the decoder saw it.
std::shared_ptr<TextStyle> decodeStyle(double fontSize, const std::string& extraKeys) {
    return designmodel::decode<TextStyle>(R"({"fontFace":"Inter-Regular","fontSize":)" + std::to_string(fontSize) +
                                          extraKeys + "}");
}
} // namespace

TEST(TextStyle, RoundTrips) {
    // A row with two texts expects its input back character for character, so its keys must stand
    // in the order the encoder writes them. A row with three shows what is lost: an unknown or
    // wrongly typed alignment or transform drops that key alone, while one bad axis drops the
    // whole axis map, the good wght included. Empty maps and empty decorations are kept as
    // present.
    const RoundTripCase cases[] = {
        {"required keys only", R"({"fontFace":"Inter","fontSize":14})"},
        {"every key", R"({"fontFace":"Inter","fontSize":14,"lineHeight":20,"letterSpacing":0.5,"listSpacing":2,)"
                      R"("color":{"r":1,"g":2,"b":3,"a":1},"textAlign":"justify","verticalAlignment":"bottom",)"
                      R"("fontVariationSettings":{"wdth":75,)"
                      R"("wght":600},"paragraphSpacing":4,"paragraphIndent":8,"textDecoration":{"underline":true,)"
                      R"("strikethrough":false},"textTransform":"titlecase","hyperlink":"https://example.com",)"
                      R"("variableReferences":[{"variableSourceId":"V","propertyName":"color"}]})"},
        {"decoded zero letter spacing is kept", R"({"fontFace":"Inter","fontSize":14,"letterSpacing":0})"},
        {"lenient enumerations drop",
         R"({"fontFace":"Inter","fontSize":14,"textAlign":"natural","verticalAlignment":4,)"
         R"("textTransform":"Uppercase"})",
         R"({"fontFace":"Inter","fontSize":14})"},
        {"capitalised alignment drops", R"({"fontFace":"Inter","fontSize":14,"textAlign":"Left"})",
         R"({"fontFace":"Inter","fontSize":14})"},
        {"null alignment", R"({"fontFace":"Inter","fontSize":14,"textAlign":null})",
         R"({"fontFace":"Inter","fontSize":14})"},
        {"one text axis drops the whole map",
         R"({"fontFace":"Inter","fontSize":14,"fontVariationSettings":{"wght":600,"wdth":"wide"}})",
         R"({"fontFace":"Inter","fontSize":14})"},
        {"empty axis map is kept", R"({"fontFace":"Inter","fontSize":14,"fontVariationSettings":{}})"},
        {"decoration with underline only", R"({"fontFace":"Inter","fontSize":14,"textDecoration":{"underline":true}})"},
        {"empty decoration", R"({"fontFace":"Inter","fontSize":14,"textDecoration":{"underline":null}})",
         R"({"fontFace":"Inter","fontSize":14,"textDecoration":{}})"},
    };
    designmodel::expectRoundTrips<TextStyle>(cases);
}

TEST(TextStyle, DecodingFailures) {
    // Unlike the enumerations, these keys are strict, and one bad value fails the whole style. An
    // absent required key gives keyNotFound, a null one valueNotFound and a wrong type
    // typeMismatch. An error inside a nested object comes out with its own kind: the colour with r
    // alone reports a missing key although the style has both of its required ones.
    const DecodingFailureCase cases[] = {
        {"missing font face", R"({"fontSize":14})", Kind::keyNotFound},
        {"null font size", R"({"fontFace":"Inter","fontSize":null})", Kind::valueNotFound},
        {"font size as text", R"({"fontFace":"Inter","fontSize":"14"})", Kind::typeMismatch},
        {"hyperlink as number", R"({"fontFace":"Inter","fontSize":14,"hyperlink":1})", Kind::typeMismatch},
        {"underline as text", R"({"fontFace":"Inter","fontSize":14,"textDecoration":{"underline":"yes"}})",
         Kind::typeMismatch},
        {"failing colour", R"({"fontFace":"Inter","fontSize":14,"color":{"r":1}})", Kind::keyNotFound},
        {"failing reference", R"({"fontFace":"Inter","fontSize":14,"variableReferences":[{}]})", Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<TextStyle>(cases);
}

TEST(TextStyle, FactoryDropsNegligibleLetterSpacing) {
    struct Case {
        double given;
        std::optional<double> stored;
    };
    // The limit applies to the size of the value, whatever its sign, and includes the limit
    // itself: -0.0001 is dropped and 0.0002 is stored.
    const Case cases[] = {{0.00005, std::nullopt}, {-0.0001, std::nullopt}, {0, std::nullopt}, {0.0002, 0.0002}};
    for (const auto& testCase : cases) {
        auto style = makeStyle("Inter", 14, testCase.given);
        EXPECT_EQ(style->letterSpacing(), testCase.stored) << testCase.given;
    }
    EXPECT_EQ(platform::json::encodeToText(makeStyle("Inter", 14, 0.00005)), R"({"fontFace":"Inter","fontSize":14})");
    // The setter stores what it is given: zero stays a present value here, although the factory
    // would have turned it into an absent one.
    auto style = makeStyle("Inter", 14);
    style->setLetterSpacing(0);
    EXPECT_EQ(style->letterSpacing(), 0.0);
}

TEST(TextStyle, Sameness) {
    struct Case {
        const char* name;
        const char* firstKeys;
        const char* secondKeys;
        bool same;
        // The first style has size 14 in every row, so a row sets this only when the font size is
        // what it tests.
        double secondFontSize = 14;
    };
    // Sizes and spacings allow a small difference: 14 and 14.00009 are the same, 14 and 14.0002
    // are not. Axis values allow none, so 600 and 600.00001 differ. An absent hyperlink equals an
    // empty one and an absent decoration equals an empty one, but an underline of false is a value
    // and differs from absence. Variable references take no part in the comparison.
    const Case cases[] = {
        {"identical", "", "", true},
        {"font size within tolerance", "", "", true, 14.00009},
        {"font size beyond tolerance", "", "", false, 14.0002},
        {"line height on one side only", R"(,"lineHeight":20)", "", false},
        {"absent and empty hyperlink", "", R"(,"hyperlink":"")", true},
        {"different hyperlinks", R"(,"hyperlink":"a")", R"(,"hyperlink":"b")", false},
        {"absent and empty decoration", "", R"(,"textDecoration":{})", true},
        {"absent decoration and underline false", "", R"(,"textDecoration":{"underline":false})", false},
        {"only variable references differ", R"(,"variableReferences":[{"variableSourceId":"A"}])", "", true},
        {"alignment differs", R"(,"textAlign":"left")", R"(,"textAlign":"right")", false},
        {"transform on one side", R"(,"textTransform":"uppercase")", "", false},
        {"axis values must be exact", R"(,"fontVariationSettings":{"wght":600})",
         R"(,"fontVariationSettings":{"wght":600.00001})", false},
        {"colours by colour sameness", R"(,"color":{"r":12.5,"g":0,"b":0,"a":1})",
         R"(,"color":{"r":13,"g":0,"b":0,"a":0.99995})", true},
        {"colour on one side", R"(,"color":{"r":0,"g":0,"b":0,"a":1})", "", false},
        {"spacing within tolerance", R"(,"paragraphSpacing":4)", R"(,"paragraphSpacing":4.00005)", true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto first = decodeStyle(14, testCase.firstKeys);
        auto second = decodeStyle(testCase.secondFontSize, testCase.secondKeys);
        // Asked both ways round, because a value present on one side only could be noticed from
        // that side and missed from the other.
        EXPECT_EQ(first->isSame(*second), testCase.same);
        EXPECT_EQ(second->isSame(*first), testCase.same);
    }
    // Font names are compared without regard to case, and the accented pair shows that this
    // reaches beyond ASCII letters.
    EXPECT_TRUE(makeStyle("INTER-Regular", 14)->isSame(*makeStyle("inter-regular", 14)));
    EXPECT_TRUE(makeStyle("ÉLAN", 14)->isSame(*makeStyle("élan", 14)));
}

namespace {
// A container-like text style: its own key beside the text style's, and a font-name rule of its own.
class LabelledTextStyle : public TextStyle {
public:
    struct LabelledTextStyleCodingKeys {
        static constexpr std::string_view label = "label";
    };

    std::string label;

    // The constructors are private, so std::make_shared could not call them and the object is
    // created with new inside the class.
    static std::shared_ptr<LabelledTextStyle> make(std::string label, std::string fontName, double fontSize,
                                                   std::optional<double> letterSpacing) {
        return std::shared_ptr<LabelledTextStyle>(
            new LabelledTextStyle(std::move(label), std::move(fontName), fontSize, letterSpacing));
    }

    // Both reads use the same decoder, so the label and the text style's keys come from one flat
    // JSON object. The base reads its font name without the prefix that setFontName adds: a
    // decoded Inter stays Inter.
    static std::shared_ptr<LabelledTextStyle> decode(const platform::json::Decoder& decoder) {
        auto keys = decoder.container();
        std::shared_ptr<LabelledTextStyle> style(new LabelledTextStyle());
        style->label = keys.decode<std::string>(LabelledTextStyleCodingKeys::label);
        style->decodeTextStyleKeys(decoder);
        return style;
    }

    // The call names the base class because an unqualified one would call this override again
    // without end.
    void setFontName(platform::SharedText fontName) override { TextStyle::setFontName(label + "/" + fontName.str()); }

    // The label is encoded first and the base then adds its keys to the same object, which gives
    // the flat text, label in front, that the test below expects.
    void encode(platform::json::Encoder& encoder) const override {
        auto keys = encoder.container();
        keys.encode(LabelledTextStyleCodingKeys::label, label);
        TextStyle::encode(encoder);
    }

private:
    LabelledTextStyle() = default;
    LabelledTextStyle(std::string label, std::string fontName, double fontSize, std::optional<double> letterSpacing)
        : TextStyle({.fontName = std::move(fontName), .fontSize = fontSize, .letterSpacing = letterSpacing}),
          label(std::move(label)) {}
};
} // namespace

TEST(TextStyle, SubclassExtendsTheVirtualOperations) {
    auto decoded = designmodel::decode<LabelledTextStyle>(
        R"({"label":"Body","fontFace":"Inter","fontSize":14,"letterSpacing":0})");
    // The same object seen as its base: the encoding, the font name and the font size below all
    // have to work without the caller knowing the subclass.
    std::shared_ptr<TextStyle> asBase = decoded;
    EXPECT_EQ(platform::json::encodeToText(asBase),
              R"({"label":"Body","fontFace":"Inter","fontSize":14,"letterSpacing":0})");

    asBase->setFontName("Mono");
    EXPECT_EQ(asBase->fontName(), "Body/Mono");
    asBase->modifyFontSize([](double& size) { size *= 2; });
    EXPECT_EQ(decoded->fontSize(), 28);

    // The spacing is dropped for a subclass too, since its constructor hands the fields to the
    // TextStyle constructor.
    auto made = LabelledTextStyle::make("Caption", "Inter", 10, 0.00001);
    EXPECT_FALSE(made->letterSpacing());
    // The label does not count for sameness, and neither does the case of the font name, so a
    // labelled style equals a plain one with the same text attributes.
    EXPECT_TRUE(made->isSame(*makeStyle("inter", 10)));

    // The candidate writes the style's keys beside its own name and sourceId, not in a nested
    // object, and the subclass's label has to appear among them.
    ModelKit::Barrel::CandidateTextStyle candidate{"Caption", ModelKit::Identifier("S"), made};
    EXPECT_EQ(platform::json::encodeToText(candidate),
              R"({"name":"Caption","sourceId":"S","label":"Caption","fontFace":"Inter","fontSize":10})");

    EXPECT_THROW(designmodel::decode<LabelledTextStyle>(R"({"fontFace":"Inter","fontSize":14})"),
                 platform::json::DecodingError);
}
