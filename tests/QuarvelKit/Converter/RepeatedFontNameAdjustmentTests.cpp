/*
 * Compares the prepared way of adjusting a font name many times with a plain loop that adjusts it
 * once per step. Random references and requests feed both, and the two must agree on every
 * request.
 */
#include "ModelKit/Design/TextStyle.hpp"
#include "QuarvelKit/Converter/RepeatedFontNameAdjustment.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

using QuarvelKit::FontReference;

// Adjusted one at a time, as many times as asked, stopping once nothing changes.
std::string plainAdjusted(const std::string& fontName, std::size_t count, const QuarvelKit::FontFamilyNames& names) {
    auto textStyle = ModelKit::TextStyle::make({});
    textStyle->setFontName(fontName);
    // The count is tested first, so a count of 0 leaves the name untouched. All the work happens
    // in the condition, which also ends the loop at the first call that reports no change.
    for (std::size_t adjustment = 0; adjustment < count && names.adjustFontName(*textStyle); ++adjustment) {
    }
    return textStyle->fontName();
}

// References among few families, so that they form chains, cycles of every length and fixed points; some fonts
// have no weight part or no reference.
std::vector<FontReference> randomReferences(std::mt19937& random) {
    std::vector<FontReference> references(random() % 8);
    for (auto& reference : references) {
        reference.familyName = "F" + std::to_string(random() % 6) + (random() % 4 ? "" : " X");
        for (auto count = random() % 3; count > 0; --count) {
            reference.postscriptNames.push_back("F" + std::to_string(random() % 6) + "-" +
                                                (random() % 3 ? "Bold" : "Light"));
        }
    }
    return references;
}

TEST(RepeatedFontNameAdjustment, GivesWhatAdjustingOneAtATimeGives) {
    // A fixed seed lets a failing round be repeated by running the same build again.
    std::mt19937 random(11);
    const std::string fontNames[] = {"F0-Bold", "F1-Bold", "F2-Light", "F3-Bold", "FX-Bold", "F4", "F5-Light"};
    for (int round = 0; round < 500; ++round) {
        auto references = randomReferences(random);
        QuarvelKit::FontFamilyNames names(references);
        QuarvelKit::RepeatedFontNameAdjustment adjustment(names);
        std::vector<std::pair<std::string, std::size_t>> asked;
        // All requests are prepared before the first result is read, so answers must hold up when
        // several names and counts are pending. Names may repeat with different counts, and counts
        // up to 39 go well past the number of families, so cycles are walked more than once.
        for (auto count = random() % 10; count > 0; --count) {
            asked.emplace_back(fontNames[random() % std::size(fontNames)], random() % 40);
            adjustment.prepare(asked.back().first, asked.back().second);
        }
        for (const auto& [fontName, count] : asked) {
            ASSERT_EQ(adjustment.adjusted(fontName, count), plainAdjusted(fontName, count, names))
                << "round " << round << ": " << fontName << " adjusted " << count << " times";
        }
    }
}

} // namespace
