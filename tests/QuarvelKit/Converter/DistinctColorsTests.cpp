/*
 * Compares `DistinctColors` with a plain quadratic search on random lists of colours. Both must
 * keep the same colours in the same order, and the budget must end up charged for exactly the
 * colours that are kept.
 */
#include "ModelKit/Design/ColorRepresenting.hpp"
#include "QuarvelKit/Converter/DistinctColors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace {

using Colors = std::vector<std::shared_ptr<ModelKit::Color>>;

// Each colour compared with every kept one in turn.
Colors plainDistinctColors(const Colors& colors) {
    // A named colour takes the place of an unnamed one that is the same, at the position of the
    // earlier one, so the order of first appearance stays.
    Colors result;
    for (const auto& color : colors) {
        auto same = std::find_if(result.begin(), result.end(),
                                 [&](const auto& kept) { return ModelKit::isSame(*kept, *color); });
        if (same == result.end()) {
            result.push_back(color);
        } else if (color->name && !(*same)->name) {
            *same = color;
        }
    }
    return result;
}

// Few identifiers, names and channels, so that colours often meet: with and without identifiers, alphas on the
// rounding grid and between it, within and just beyond the tolerance, and channels that are no number.
std::shared_ptr<ModelKit::Color> randomColor(std::mt19937& random) {
    auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    const double alphas[] = {
        0, 0.5, 0.5001, 0.50005, 0.5002, 0.4999, 1, 0.123, std::numeric_limits<double>::infinity()};
    const double channels[] = {0, -0.3, 0.4, 127.5, 128, 255, std::numeric_limits<double>::quiet_NaN()};
    ModelKit::Color::Fields fields;
    if (pick(2)) {
        fields.sourceIdentifier = ModelKit::Identifier("S" + std::to_string(pick(4)));
    }
    if (pick(2)) {
        fields.name = "N" + std::to_string(pick(3));
    }
    // The channel that is no number comes last in the array and is within reach in only one draw
    // of twenty.
    fields.red = channels[pick(std::size(channels) - (pick(20) ? 1 : 0))];
    fields.green = channels[pick(2)];
    fields.blue = 0;
    fields.alpha = alphas[pick(std::size(alphas))];
    return ModelKit::Color::make(std::move(fields));
}

TEST(DistinctColors, KeepsWhatComparingWithEveryKeptColourKeeps) {
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        // Lists have 0 to 29 colours, so the empty list is covered too.
        Colors colors(random() % 30);
        std::generate(colors.begin(), colors.end(), [&] { return randomColor(random); });
        QuarvelKit::OutputBudget budget(std::numeric_limits<std::size_t>::max());
        QuarvelKit::DistinctColors distinct(budget);
        for (const auto& color : colors) {
            distinct.add(color);
        }
        // Shared pointers compare by address, so the very same objects have to be kept, not merely
        // equal ones.
        ASSERT_EQ(distinct.colors(), plainDistinctColors(colors)) << "round " << round;
        // Summed over the final colours only: one that was replaced by a named colour must no
        // longer be charged.
        std::size_t keptSize = 0;
        for (const auto& color : distinct.colors()) {
            keptSize += QuarvelKit::OutputBudget::leastTextSize(*color);
        }
        EXPECT_EQ(budget.charged(), keptSize) << "round " << round;
    }
}

} // namespace
