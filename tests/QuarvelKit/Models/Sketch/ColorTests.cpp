/*
 * Checks the decoding of colours and their unusual equality, which depends on whether both sides
 * refer to a swatch. Components are taken as written, and the swatch identifier is optional but
 * must be text when it is given.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Models/Sketch/Color.hpp"

#include <gtest/gtest.h>

namespace {

using platform::json::decodeText;
using platform::json::DecodingError;
using QuarvelKit::Color;

TEST(ColorTests, DecodesComponentsWithoutSwatchOrName) {
    auto color = decodeText<Color>(R"({"red": 1, "green": 0, "blue": 0.25, "alpha": 1, "_class": "color"})");
    EXPECT_EQ(color.red, 1);
    EXPECT_EQ(color.green, 0);
    EXPECT_EQ(color.blue, 0.25);
    EXPECT_EQ(color.alpha, 1);
    EXPECT_FALSE(color.sourceIdentifier);
    EXPECT_FALSE(color.name);
}

// Values are not clamped to 0 to 1 on reading, so code that uses them must cope with a red of 1.2.
TEST(ColorTests, KeepsComponentsOutsideTheUnitRange) {
    EXPECT_EQ(decodeText<Color>(R"({"red": 1.2, "green": -0.5, "blue": 0, "alpha": 1})").red, 1.2);
}

TEST(ColorTests, ReadsSwatchIdentifierWhenText) {
    auto text = R"({"swatchID": "S1", "red": 0, "green": 0, "blue": 0, "alpha": 1})";
    EXPECT_EQ(decodeText<Color>(text).sourceIdentifier, "S1");
    // Null counts as no swatch, whereas a number in its place is an error, as the malformed cases
    // show.
    auto null = R"({"swatchID": null, "red": 0, "green": 0, "blue": 0, "alpha": 1})";
    EXPECT_FALSE(decodeText<Color>(null).sourceIdentifier);
}

TEST(ColorTests, RejectsMalformedColors) {
    const char* cases[] = {
        R"({"swatchID": 5, "red": 0, "green": 0, "blue": 0, "alpha": 1})",
        R"({"red": 0, "green": 0, "blue": 0})",
        R"({"red": "0", "green": 0, "blue": 0, "alpha": 1})",
        R"({"red": 0, "green": null, "blue": 0, "alpha": 1})",
        R"([0, 0, 0, 1])",
    };
    for (auto text : cases) {
        EXPECT_THROW(decodeText<Color>(text), DecodingError) << text;
    }
}

// Green and blue stay 0, so the equality cases differ only in swatch, red and alpha.
Color color(std::optional<std::string> swatch, double red, double alpha = 1) {
    return Color{std::move(swatch), std::nullopt, red, 0, 0, alpha};
}

struct EqualityCase {
    const char* description;
    Color first;
    Color second;
    bool isEqual;
};

// Two swatches decide alone, whatever the components; otherwise the components must match exactly,
// so 0.5 and 0.5000001 differ. Equality is therefore not transitive: S and T with red 1 both equal
// a plain red 1 but not each other.
TEST(ColorTests, ComparesBySwatchWhenBothReferToOneElseByComponents) {
    Color named = color(std::nullopt, 1);
    named.name = "Red";
    // The last case writes é once as a single character and once as e with a combining accent:
    // swatch texts are compared by canonical equivalence, not byte by byte.
    const EqualityCase cases[] = {
        {"same swatch, different components", color("S", 1), color("S", 0, 0.5), true},
        {"different swatches, same components", color("S", 1), color("T", 1), false},
        {"one swatch, same components", color("S", 1), color(std::nullopt, 1), true},
        {"one swatch, alpha differs slightly", color("S", 1, 1), color(std::nullopt, 1, 0.99999), false},
        {"no swatches, same components", color(std::nullopt, 0.5), color(std::nullopt, 0.5), true},
        {"no swatches, components differ", color(std::nullopt, 0.5), color(std::nullopt, 0.5000001), false},
        {"names never count", named, color(std::nullopt, 1), true},
        {"swatch texts in canonically equivalent forms", color("caf\u00e9", 1), color("cafe\u0301", 0), true},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(test.first == test.second, test.isEqual) << test.description;
        // Equality must not depend on which side has the swatch, so each pair is also compared the
        // other way round.
        EXPECT_EQ(test.second == test.first, test.isEqual) << test.description;
    }
}

} // namespace
