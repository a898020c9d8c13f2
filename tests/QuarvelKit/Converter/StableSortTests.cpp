#include "QuarvelKit/Converter/StableSort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

using Element = std::pair<int, int>;

bool isOrderedByKey(const Element& first, const Element& second) {
    return first.first < second.first;
}

// Keys with many ties, each element tagged with its input position so that stability shows.
std::vector<Element> elementsWithTies(std::size_t count, unsigned seed, int distinctKeys) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> keys(0, distinctKeys - 1);
    std::vector<Element> elements;
    for (std::size_t index = 0; index < count; ++index) {
        elements.emplace_back(keys(generator), static_cast<int>(index));
    }
    return elements;
}

TEST(StableSortTests, AgreesWithAStableSortForAStrictWeakOrderAtEverySize) {
    for (std::size_t count : {0, 1, 2, 3, 63, 64, 65, 127, 128, 129, 200, 1000, 4097}) {
        for (int distinctKeys : {1, 3, 50, 100000}) {
            auto elements = elementsWithTies(count, static_cast<unsigned>(count * 31 + distinctKeys), distinctKeys);
            auto expected = elements;
            std::stable_sort(expected.begin(), expected.end(), isOrderedByKey);
            QuarvelKit::stableSort(elements, isOrderedByKey);
            EXPECT_EQ(elements, expected) << count << " elements, " << distinctKeys << " keys";
        }
    }
}

TEST(StableSortTests, KeepsEqualElementsInOrderInsideDescendingRuns) {
    std::vector<Element> elements;
    for (int index = 0; index < 300; ++index) {
        elements.emplace_back(1000 - index / 3, index);
    }
    auto expected = elements;
    std::stable_sort(expected.begin(), expected.end(), isOrderedByKey);
    QuarvelKit::stableSort(elements, isOrderedByKey);
    EXPECT_EQ(elements, expected);
}

// Rows chaining through a tolerance band: the insertion sort moves an element left only past the predecessors it
// orders before, so the band's order follows from the comparisons actually made.
TEST(StableSortTests, InsertionSortComparesOnlyNeighboursOnTheWayLeft) {
    auto isOrderedInBand = [](const Element& first, const Element& second) {
        if (first.second - 5 <= second.second && second.second <= first.second + 5) {
            return first.first < second.first;
        }
        return first.second < second.second;
    };
    std::vector<Element> elements{{10, 8}, {0, 0}, {5, 4}};
    QuarvelKit::stableSort(elements, isOrderedInBand);
    EXPECT_EQ(elements, (std::vector<Element>{{0, 0}, {5, 4}, {10, 8}}));

    std::vector<Element> chained{{0, 8}, {10, 4}, {20, 0}};
    QuarvelKit::stableSort(chained, isOrderedInBand);
    EXPECT_EQ(chained, (std::vector<Element>{{0, 8}, {10, 4}, {20, 0}}));
}

} // namespace
