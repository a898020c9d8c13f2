/*
 * Checks a container's text style, whose JSON is one flat object mixing its own keys with those of
 * the typography it inherits. Decoding needs both groups, and encoding writes the style's own keys
 * first and leaves the identifier out. The last test skips decoding and makes a style from fields,
 * to show what is normalised at that point.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Workspace/BarrelTextStyle.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::BarrelTextStyle;
using ModelKit::Identifier;
using ModelKit::TextStyle;

TEST(BarrelTextStyle, CodesItsKeysAndTheTypographyInOneObject) {
    // The local source and the unknown alignment "middle" vanish from the output by different
    // rules: the first is valid but not written when local, the second can't be read and is
    // dropped without failing the style.
    const RoundTripCase cases[] = {
        {"every own key",
         R"({"_id":"T","name":"Body","sourceId":"S","fontFace":"Inter","fontSize":14,"lineHeight":20,)"
         R"("textAlign":"left","hyperlink":"https://example.com","variableReferences":[]})",
         R"({"name":"Body","sourceId":"S","fontFace":"Inter","fontSize":14,"lineHeight":20,)"
         R"("textAlign":"left","hyperlink":"https://example.com","variableReferences":[]})"},
        {"local source is left out",
         R"({"_id":"T","name":"Body","sourceId":"MACOS-1","fontFace":"Inter","fontSize":14})",
         R"({"name":"Body","fontFace":"Inter","fontSize":14})"},
        {"lenient typography", R"({"_id":"T","name":"Body","fontFace":"Inter","fontSize":14,"textAlign":"middle"})",
         R"({"name":"Body","fontFace":"Inter","fontSize":14})"},
    };
    designmodel::expectRoundTrips<BarrelTextStyle>(cases);

    auto style = designmodel::decode<BarrelTextStyle>(R"({"_id":"T","name":"Body","fontFace":"Inter","fontSize":14})",
                                                      designmodel::importContext());
    // The identifier is checked on the object because the written text can't reveal whether it was
    // read.
    EXPECT_EQ(style->identifier, Identifier("T"));
    EXPECT_FALSE(style->sourceIdentifier);
    EXPECT_EQ(style->fontName(), "Inter");

    // Encoding through a pointer to the base type must still write name, so the choice of writer
    // has to follow the real type of the object.
    std::shared_ptr<TextStyle> asTextStyle = style;
    EXPECT_EQ(platform::json::encodeToText(asTextStyle), R"({"name":"Body","fontFace":"Inter","fontSize":14})");
}

TEST(BarrelTextStyle, RequiresItsOwnAndTheTypographyKeys) {
    // Leniency ends at the required keys and at sourceId: a missing font name fails the style
    // although a bad alignment doesn't, and a source that is a number is refused.
    const DecodingFailureCase failures[] = {
        {"without identifier", R"({"name":"Body","fontFace":"Inter","fontSize":14})", Kind::keyNotFound},
        {"without name", R"({"_id":"T","fontFace":"Inter","fontSize":14})", Kind::keyNotFound},
        {"without font", R"({"_id":"T","name":"Body","fontSize":14})", Kind::keyNotFound},
        {"source as number", R"({"_id":"T","name":"Body","sourceId":1,"fontFace":"Inter","fontSize":14})",
         Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<BarrelTextStyle>(failures);
}

TEST(BarrelTextStyle, MakeDropsNegligibleLetterSpacingAndStartsWithoutLinks) {
    // A letter spacing of 0.00005 is small enough to count as none, so it is absent from the
    // object and not just from the text. The local identifier plays no part in the output, while
    // the non-local source is written.
    auto style = BarrelTextStyle::make({.identifier = Identifier("MACOS-1"),
                                        .name = "Caption",
                                        .sourceIdentifier = Identifier("S"),
                                        .fontName = "Inter",
                                        .fontSize = 12,
                                        .letterSpacing = 0.00005,
                                        .alignment = TextStyle::Alignment::center});
    EXPECT_FALSE(style->letterSpacing());
    EXPECT_FALSE(style->hyperlink());
    EXPECT_FALSE(style->variableReferences());
    EXPECT_EQ(platform::json::encodeToText(style),
              R"({"name":"Caption","sourceId":"S","fontFace":"Inter","fontSize":12,"textAlign":"center"})");
}
