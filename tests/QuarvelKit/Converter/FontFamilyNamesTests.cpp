/*
 * Checks how a font name that belongs to a listed family is rewritten as the family name without
 * blanks, a hyphen and the weight. One call only computes the new name from a text style; the
 * other writes it into the style and reports whether the name changed.
 */
#include "QuarvelKit/Converter/FontFamilyNames.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using QuarvelKit::FontFamilyNames;
using QuarvelKit::FontReference;

namespace {

std::shared_ptr<ModelKit::TextStyle> textStyle(std::string fontName) {
    return ModelKit::TextStyle::make({.fontName = std::move(fontName), .fontSize = 12});
}

TEST(FontFamilyNames, FontNamesBecomeFamilyWithoutBlanksAndWeight) {
    // The weight is what follows the last hyphen: "Foo-Bar-Baz" of "Foo Bar" gives "FooBar-Baz",
    // where a split at the first would give "FooBar-Bar-Baz".
    const std::vector<FontReference> references = {
        {"Inter", {"Inter-Regular"}}, {"SF Pro Text", {"SFProText-Regular", "SFProText-Semibold"}},
        {"Foo Bar", {"Foo-Bar-Baz"}}, {"Foo Sans", {"Foo-"}},
        {"Helvetica", {"Helvetica"}},
    };
    const FontFamilyNames fontFamilyNames(references);
    const struct {
        std::string fontName;
        // Empty for a name with no hyphen, even a listed one, and for a name not listed; a listed
        // name that is already right comes back unchanged.
        std::optional<std::string> expected;
    } cases[] = {
        {"SFProText-Semibold", "SFProText-Semibold"}, {"Foo-Bar-Baz", "FooBar-Baz"}, {"Foo-", "FooSans-"},
        {"Inter-Regular", "Inter-Regular"},           {"Helvetica", std::nullopt},   {"Inter-Bold", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(fontFamilyNames.adjustedFontName(*textStyle(testCase.fontName)), testCase.expected)
            << testCase.fontName;
    }
}

TEST(FontFamilyNames, AdjustingAFontNameChangesOnlyListedFonts) {
    const FontFamilyNames fontFamilyNames(std::vector<FontReference>{{"Open Sans", {"OpenSans-Bold"}}});
    auto listed = textStyle("OpenSans-Bold");
    auto unlisted = textStyle("Inter-Bold");
    EXPECT_FALSE(fontFamilyNames.adjustFontName(*listed));
    EXPECT_FALSE(fontFamilyNames.adjustFontName(*unlisted));
    EXPECT_EQ(listed->fontName(), "OpenSans-Bold");
    EXPECT_EQ(unlisted->fontName(), "Inter-Bold");

    auto spaced = textStyle("Open-Sans-Bold");
    // The names object is a temporary, gone by the next line, so the style's new name must outlive
    // it.
    EXPECT_TRUE(FontFamilyNames(std::vector<FontReference>{{"Open Sans", {"Open-Sans-Bold"}}}).adjustFontName(*spaced));
    EXPECT_EQ(spaced->fontName(), "OpenSans-Bold");
}

// Text styles of one font take one text for their adjusted name, which a long family name makes long.
TEST(FontFamilyNames, TextStylesOfOneFontShareTheirAdjustedName) {
    const FontFamilyNames fontFamilyNames(std::vector<FontReference>{{"Open Sans", {"Open-Sans-Bold"}}});
    auto first = textStyle("Open-Sans-Bold");
    auto second = textStyle("Open-Sans-Bold");
    ASSERT_TRUE(fontFamilyNames.adjustFontName(*first));
    ASSERT_TRUE(fontFamilyNames.adjustFontName(*second));
    // Compares addresses, not characters: equal text in separate buffers would fail.
    EXPECT_EQ(first->fontName().data(), second->fontName().data());
}

} // namespace
