/*
 * Covers two sides of Color: its JSON form and the comparison functions isSame and isSameOpaque.
 * The JSON tests run text tables through the shared helpers, then look at decoded objects for what
 * the written text cannot show, such as the identifier. The comparison tests build colours through
 * makeColor, so that only source and channels vary, and finish with a local struct that proves the
 * functions accept other colour types as well.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/Color.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Color;
using ModelKit::Identifier;

TEST(Color, RoundTrips) {
    // Several rows lose a key on the way through: _id, an empty name, null optionals, unknown keys
    // and a source that looks local, such as "MACOS-1". The channels come back as given, fractions
    // included, so 1.5 stays 1.5.
    const RoundTripCase cases[] = {
        {"channels only", R"({"r":255,"g":0,"b":0,"a":1})"},
        {"identifier is never written",
         R"({"_id":"X","sourceId":"S","name":"Red","r":1.5,"g":2,"b":3,"a":0.5,"variableInfo":{"sourceId":"V",)"
         R"("collectionSourceId":"C"}})",
         R"({"sourceId":"S","name":"Red","r":1.5,"g":2,"b":3,"a":0.5,"variableInfo":{"sourceId":"V",)"
         R"("collectionSourceId":"C"}})"},
        {"empty name reads as absent", R"({"name":"","r":0,"g":0,"b":0,"a":1})", R"({"r":0,"g":0,"b":0,"a":1})"},
        {"null keys read as absent", R"({"_id":null,"sourceId":null,"name":null,"r":0,"g":0,"b":0,"a":1})",
         R"({"r":0,"g":0,"b":0,"a":1})"},
        {"local source identifier is left out", R"({"sourceId":"MACOS-1","r":0,"g":0,"b":0,"a":1})",
         R"({"r":0,"g":0,"b":0,"a":1})"},
        {"unknown keys are ignored", R"({"hex":"#fff","r":0,"g":0,"b":0,"a":1})", R"({"r":0,"g":0,"b":0,"a":1})"},
    };
    designmodel::expectRoundTrips<Color>(cases);
    // The same rows must give the same texts under the import context, so a Color key that starts
    // to depend on that context fails here.
    designmodel::expectRoundTrips<Color>(cases, designmodel::importContext());
}

TEST(Color, IdentifierIsReadInEveryFormAndMadeLocalWhenMissing) {
    const char* withoutIdentifier = R"({"r":255,"g":0,"b":0,"a":1})";
    auto first = designmodel::decode<Color>(withoutIdentifier);
    auto second = designmodel::decode<Color>(withoutIdentifier);
    EXPECT_TRUE(first->identifier.isLocal());
    // Both objects come from identical text, so a missing _id must produce a new identifier at
    // each decoding rather than a fixed one.
    EXPECT_NE(first->identifier, second->identifier);
    EXPECT_FALSE(first->sourceIdentifier || first->name || first->variableInfo);

    auto kept = designmodel::decode<Color>(R"({"_id":"X","sourceId":"MACOS-2","r":0,"g":0,"b":0,"a":1})",
                                           designmodel::importContext());
    EXPECT_EQ(kept->identifier, Identifier("X"));
    // The local-looking source is kept on reading in this context, although the round-trip table
    // expects it to be absent from the output. Leaving it out is therefore part of writing, and
    // code holding the object still sees it.
    EXPECT_EQ(kept->sourceIdentifier, Identifier("MACOS-2"));
}

TEST(Color, DecodingFailures) {
    // A required channel tells absence from null: a missing "a" gives keyNotFound, a null "r"
    // gives valueNotFound. The optional keys accept null, as the round-trip rows show.
    const DecodingFailureCase cases[] = {
        {"missing alpha", R"({"r":0,"g":0,"b":0})", Kind::keyNotFound},
        {"null red", R"({"r":null,"g":0,"b":0,"a":1})", Kind::valueNotFound},
        {"red as text", R"({"r":"0","g":0,"b":0,"a":1})", Kind::typeMismatch},
        {"name as number", R"({"name":1,"r":0,"g":0,"b":0,"a":1})", Kind::typeMismatch},
        {"variable info without source", R"({"r":0,"g":0,"b":0,"a":1,"variableInfo":{}})", Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<Color>(cases);
}

TEST(Color, MemberwiseFactoryStoresValuesUnchanged) {
    // The factory applies none of the clean-up done by decoding. An empty name stays "" and is
    // even written, and the channels 300 and -1 are not clamped.
    auto color = Color::make({.identifier = Identifier("id"), .sourceIdentifier = Identifier("src"), .name = "", .red = 300, .green = -1, .blue = 0.25, .alpha = 2});
    EXPECT_EQ(color->name, "");
    EXPECT_EQ(color->red, 300);
    EXPECT_EQ(color->alpha, 2);
    EXPECT_EQ(platform::json::encodeToText(color), R"({"sourceId":"src","name":"","r":300,"g":-1,"b":0.25,"a":2})");
}

namespace {
// Stands for the container colour: any type with the six properties takes part in the comparison.
struct OtherColor {
    std::optional<Identifier> sourceIdentifier;
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    std::shared_ptr<ModelKit::VariableInfo> variableInfo;
};

// Builds a colour for the comparison rows. A null source leaves sourceIdentifier empty, which
// makes the comparison fall back to the channels.
std::shared_ptr<Color> makeColor(std::optional<std::string> source, double red, double green, double blue,
                                 double alpha) {
    std::optional<Identifier> sourceIdentifier;
    if (source) {
        sourceIdentifier = Identifier(*source);
    }
    return Color::make({.identifier = Identifier::local(), .sourceIdentifier = sourceIdentifier, .red = red, .green = green, .blue = blue, .alpha = alpha});
}
} // namespace

TEST(Color, Sameness) {
    struct Case {
        const char* name;
        std::shared_ptr<Color> first;
        std::shared_ptr<Color> second;
        bool same;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Sources decide only when both colours have one; otherwise channels are compared after
    // rounding and alpha within a tolerance. For red, 12.5 rounds to 13 and matches 13.0, while
    // 12.49 rounds to 12 and does not match 12.5. For alpha against 1, 0.99995 and 0.9999 pass,
    // but 0.9998 is 0.0002 away and fails.
    const Case cases[] = {
        {"equal sources win over channels", makeColor("A", 0, 0, 0, 1), makeColor("A", 255, 255, 255, 0), true},
        {"different sources lose despite channels", makeColor("A", 1, 2, 3, 1), makeColor("B", 1, 2, 3, 1), false},
        {"half rounds away from zero", makeColor(std::nullopt, 12.5, 0, 0, 1), makeColor("A", 13.0, 0, 0, 0.99995),
         true},
        {"just below the half", makeColor(std::nullopt, 12.49, 0, 0, 1), makeColor(std::nullopt, 12.5, 0, 0, 1), false},
        {"13.5 rounds to 14", makeColor(std::nullopt, 0, 13.5, 0, 1), makeColor(std::nullopt, 0, 14, 0, 1), true},
        {"alpha beyond tolerance", makeColor(std::nullopt, 10, 10, 10, 1), makeColor(std::nullopt, 10, 10, 10, 0.9998),
         false},
        {"alpha at tolerance", makeColor(std::nullopt, 10, 10, 10, 1), makeColor(std::nullopt, 10, 10, 10, 0.9999),
         true},
        {"blue differs", makeColor(std::nullopt, 1, 2, 3, 1), makeColor(std::nullopt, 1, 2, 4, 1), false},
        {"not a number is never the same", makeColor(std::nullopt, nan, 0, 0, 1), makeColor(std::nullopt, nan, 0, 0, 1),
         false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(ModelKit::isSame(*testCase.first, *testCase.second), testCase.same);
        // Swapping the arguments checks that the comparison is symmetric, which matters for rows
        // where just one side has a source.
        EXPECT_EQ(ModelKit::isSame(*testCase.second, *testCase.first), testCase.same);
    }
    auto translucent = makeColor(std::nullopt, 1, 2, 3, 0.2);
    // Alpha 0.2 against 1 would fail isSame, so a true result here shows that isSameOpaque leaves
    // alpha out.
    EXPECT_TRUE(ModelKit::isSameOpaque(*translucent, *makeColor(std::nullopt, 1, 2, 3, 1)));
}

TEST(Color, ComparesWithAnyColorRepresentingType) {
    // Channels 9, 9, 9 and alpha 0 are chosen so that each check has one cause: the first matches
    // by source "A" alone, the second has one source missing and matches by channels, and the
    // third has equal channels but loses to source "B".
    OtherColor containerColor{Identifier("A"), 9, 9, 9, 0, nullptr};
    EXPECT_TRUE(ModelKit::isSame(*makeColor("A", 0, 0, 0, 1), containerColor));
    EXPECT_TRUE(ModelKit::isSame(containerColor, *makeColor(std::nullopt, 9, 9, 9, 0)));
    EXPECT_FALSE(ModelKit::isSame(containerColor, *makeColor("B", 9, 9, 9, 0)));
}
