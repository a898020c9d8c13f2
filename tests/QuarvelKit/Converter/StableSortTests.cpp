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

// An element that stands for `count` copies of a value, told apart by consecutive tags from `firstTag` on.
struct Stack {
    Element value;
    int firstTag;
    int count;
};

struct StackCopies {
    static std::size_t count(const Stack& stack) { return static_cast<std::size_t>(stack.count); }
    static std::pair<Stack, Stack> split(const Stack& stack, std::size_t count) {
        int taken = static_cast<int>(count);
        return {{stack.value, stack.firstTag, taken}, {stack.value, stack.firstTag + taken, stack.count - taken}};
    }
};

// Each copy as the value with its tag.
std::vector<Element> copies(const std::vector<Stack>& stacks) {
    std::vector<Element> copies;
    for (const auto& stack : stacks) {
        for (int copy = 0; copy < stack.count; ++copy) {
            copies.emplace_back(stack.value.first * 1000 + stack.value.second, stack.firstTag + copy);
        }
    }
    return copies;
}

// Values in rows that chain through a band, in stacks of one copy to a hundred: around the sizes where the sort
// turns from insertion to merging, where runs end and where they are filled up, the stacks must sort as their copies.
TEST(StableSortTests, StacksSortAsTheirCopiesSort) {
    auto isOrderedInBand = [](const auto& first, const auto& second) {
        const Element& a = first.value;
        const Element& b = second.value;
        if (a.second - 5 <= b.second && b.second <= a.second + 5) {
            return a.first < b.first;
        }
        return a.second < b.second;
    };
    auto isCopyOrderedInBand = [](const Element& first, const Element& second) {
        Element a{first.first / 1000, first.first % 1000};
        Element b{second.first / 1000, second.first % 1000};
        if (a.second - 5 <= b.second && b.second <= a.second + 5) {
            return a.first < b.first;
        }
        return a.second < b.second;
    };
    std::mt19937 random(19);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 3000; ++round) {
        std::vector<Stack> stacks;
        int tag = 0;
        int stackCount = pick(1, 40);
        int largest = pick(0, 3) == 0 ? 100 : 8;
        for (int index = 0; index < stackCount; ++index) {
            int count = pick(0, 2) == 0 ? pick(1, largest) : 1;
            stacks.push_back({{pick(0, 20), pick(0, 6) * 3}, tag, count});
            tag += count;
        }
        auto expected = copies(stacks);
        QuarvelKit::stableSort(expected, isCopyOrderedInBand);
        QuarvelKit::stableSort(stacks, isOrderedInBand, StackCopies{});
        EXPECT_EQ(copies(stacks), expected) << "round " << round;
    }
}

} // namespace
