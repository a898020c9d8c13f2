/*
 * The cleaning of a text's style runs is tested here: trimming whitespace, dropping runs with
 * unusable ranges, replacing excluded fonts and merging equal neighbours. A table of cases
 * supplies a text with its runs, which are turned into TextStyle values, passed through
 * cleanedTextStyles and compared by font name, range and font size. Two further tests cover what
 * the table does not compare: the attributes that a merged run keeps, and the result when no font
 * is excluded.
 */
#include "QuarvelKit/Converter/TextRuns.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using QuarvelKit::TextStyle;

namespace {

// A run in one of these fonts takes its font from a neighbouring run, if there is one in an
// allowed font.
constexpr std::array<std::string_view, 1> excludedFontNames{"AppleColorEmoji"};
constexpr std::string_view emoji = "AppleColorEmoji";

struct Run {
    std::string fontName;
    // Empty stands for a style without a range. Such a style covers the whole text unless another
    // style has a range, in which case it is dropped.
    std::optional<platform::Range> range;
    // Stands before fontSize, so a case that sets a size has to write std::nullopt here.
    std::optional<double> letterSpacing = std::nullopt;
    double fontSize = 14;
};

// Letter spacing is not part of the expectation; the cases about it show their result in the
// number of runs and their ranges.
struct Expected {
    std::string fontName;
    platform::Range range;
    double fontSize = 14;
};

// Fields not set here keep their defaults, so two runs with the same font, size and letter spacing
// differ at most in their range.
TextStyle textStyle(const Run& run) {
    TextStyle style;
    style.fontName = run.fontName;
    style.fontSize = run.fontSize;
    style.range = run.range;
    style.letterSpacing = run.letterSpacing;
    return style;
}

struct Case {
    std::string name;
    std::string content;
    std::vector<Run> runs;
    std::vector<Expected> expected;
};

// Ranges are a start and a length in UTF-16 code units. In "  Hello \n" the run R{0, 9} loses two
// units in front and two at the end, which leaves R{2, 5}. An emoji such as U+1F600 takes two
// units.
std::vector<Case> cases() {
    using R = platform::Range;
    const std::string regular = "Inter-Regular";
    const std::string bold = "Inter-Bold";
    // Merging spans whatever lies between the runs: in "Hi \n\t x" the bold whitespace run
    // disappears and the regular runs around it become R{0, 7}. A replaced font does not bring the
    // size along: in "ab\U0001F600c" the emoji run turns bold like the run before it, but its size
    // of 20 keeps the two apart. For a last single character a different letter spacing is
    // ignored, so "Hi !" ends as R{0, 4}, while a different font still separates.
    return {
        {"no text styles", "Hello", {}, {}},
        {"equal styles without ranges cover the text once",
         "Hello",
         {{regular, std::nullopt}, {regular, std::nullopt}},
         {{regular, R{0, 5}}}},
        {"different styles without ranges each cover the text",
         "Hello",
         {{regular, std::nullopt}, {bold, std::nullopt}},
         {{regular, R{0, 5}}, {bold, R{0, 5}}}},
        {"whitespace at both ends is trimmed", "  Hello \n", {{regular, R{0, 9}}}, {{regular, R{2, 5}}}},
        {"a run of whitespace and line breaks disappears",
         "Hi \n\t x",
         {{regular, R{0, 2}}, {bold, R{2, 4}}, {regular, R{6, 1}}},
         {{regular, R{0, 7}}}},
        {"a style without a range disappears beside one with a range",
         "Hello",
         {{bold, std::nullopt}, {regular, R{0, 5}}},
         {{regular, R{0, 5}}}},
        {"ranges outside the content disappear",
         "Hello",
         {{bold, R{3, 3}}, {bold, R{-1, 2}}, {bold, R{0, -1}}, {regular, R{0, 5}}},
         {{regular, R{0, 5}}}},
        {"no-break space and line separator are whitespace",
         "\u00A0word\u2028",
         {{regular, R{0, 6}}},
         {{regular, R{1, 4}}}},
        {"ranges count UTF-16 code units of emoji",
         "Hi \U0001F600 yo",
         {{regular, R{0, 3}}, {std::string(emoji), R{3, 2}}, {regular, R{5, 3}}},
         {{regular, R{0, 8}}}},
        {"combining characters stay with their letters", " e\u0301 ", {{regular, R{0, 4}}}, {{regular, R{1, 2}}}},
        {"a combining mark after trimmed whitespace is kept", " \u0301a", {{regular, R{0, 3}}}, {{regular, R{1, 2}}}},
        {"text wholly in the emoji font keeps it",
         "\U0001F600\U0001F600",
         {{std::string(emoji), R{0, 4}}},
         {{std::string(emoji), R{0, 4}}}},
        {"a leading emoji run takes the font of the run after it",
         "\U0001F600 ok",
         {{std::string(emoji), R{0, 2}, std::nullopt, 20}, {regular, R{2, 3}}},
         {{regular, R{0, 2}, 20}, {regular, R{3, 2}}}},
        {"an emoji run takes the nearest allowed font before it",
         "ab\U0001F600c",
         {{regular, R{0, 1}}, {bold, R{1, 1}}, {std::string(emoji), R{2, 2}, std::nullopt, 20}, {regular, R{4, 1}}},
         {{regular, R{0, 1}}, {bold, R{1, 1}}, {bold, R{2, 2}, 20}, {regular, R{4, 1}}}},
        {"equal styles merge over the gap between them",
         "abc  de",
         {{regular, R{0, 3}}, {regular, R{5, 2}}},
         {{regular, R{0, 7}}}},
        {"styles differing in letter spacing stay apart",
         "abc",
         {{regular, R{0, 1}, 0.0}, {regular, R{1, 2}, 1.0}},
         {{regular, R{0, 1}}, {regular, R{1, 2}}}},
        {"a last single character differing in letter spacing joins",
         "ab",
         {{regular, R{0, 1}, 0.0}, {regular, R{1, 1}, 1.0}},
         {{regular, R{0, 2}}}},
        {"a last single character joins across trimmed whitespace",
         "Hi !",
         {{regular, R{0, 3}, 0.0}, {regular, R{3, 1}, 1.0}},
         {{regular, R{0, 4}}}},
        {"a last single character in another font stays",
         "ab",
         {{regular, R{0, 1}}, {bold, R{1, 1}}},
         {{regular, R{0, 1}}, {bold, R{1, 1}}}},
        {"a single character before the last does not join",
         "abc",
         {{regular, R{0, 1}, 1.0}, {regular, R{1, 1}, 0.0}, {bold, R{2, 1}}},
         {{regular, R{0, 1}}, {regular, R{1, 1}}, {bold, R{2, 1}}}},
        {"equal runs out of order merge into the range covering both",
         "abcdef",
         {{regular, R{4, 2}}, {regular, R{0, 2}}},
         {{regular, R{0, 6}}}},
    };
}

} // namespace

TEST(TextRuns, CleansMergesAndJoinsRuns) {
    for (const auto& testCase : cases()) {
        std::vector<TextStyle> styles;
        for (const auto& run : testCase.runs) {
            styles.push_back(textStyle(run));
        }
        auto cleaned = QuarvelKit::cleanedTextStyles(testCase.content, styles, excludedFontNames);
        // Has to stop the test: the loop below indexes the expected runs by the position in the
        // cleaned ones and would read past their end.
        ASSERT_EQ(cleaned.size(), testCase.expected.size()) << testCase.name;
        for (std::size_t index = 0; index < cleaned.size(); ++index) {
            const auto& expected = testCase.expected[index];
            EXPECT_EQ(cleaned[index].fontName, expected.fontName) << testCase.name << " #" << index;
            // The cleaned range is optional, so a run left without one fails here too.
            EXPECT_EQ(cleaned[index].range, expected.range) << testCase.name << " #" << index;
            EXPECT_EQ(cleaned[index].fontSize, expected.fontSize) << testCase.name << " #" << index;
        }
    }
}

TEST(TextRuns, KeepsTheOtherAttributesOfTheFirstOfMergedRuns) {
    TextStyle first = textStyle({"Inter-Regular", platform::Range{0, 1}, 0.5});
    first.color = QuarvelKit::Color{"S1", std::nullopt, 0.1, 0.2, 0.3, 1};
    first.underline = true;
    auto last = first;
    // The second run is the last single character, so it joins the first despite its letter
    // spacing of 2.0, and the merged run keeps 0.5.
    last.range = platform::Range{1, 1};
    last.letterSpacing = 2.0;
    auto cleaned = QuarvelKit::cleanedTextStyles("ab", {first, last}, excludedFontNames);
    ASSERT_EQ(cleaned.size(), 1u);
    EXPECT_EQ(cleaned[0].letterSpacing, 0.5);
    EXPECT_EQ(cleaned[0].underline, true);
    ASSERT_TRUE(cleaned[0].color);
    EXPECT_EQ(cleaned[0].color->sourceIdentifier, "S1");
}

// With an empty list the emoji run keeps its font. The two runs then differ in font and are not
// merged.
TEST(TextRuns, WithoutExcludedFontNamesTheEmojiFontStays) {
    auto styles = std::vector<TextStyle>{textStyle({"Inter-Regular", platform::Range{0, 1}}),
                                         textStyle({std::string(emoji), platform::Range{1, 2}})};
    auto cleaned = QuarvelKit::cleanedTextStyles("a\U0001F600", styles, {});
    ASSERT_EQ(cleaned.size(), 2u);
    EXPECT_EQ(cleaned[1].fontName, emoji);
}
