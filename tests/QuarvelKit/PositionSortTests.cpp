/*
 * Checks how collections placed on a canvas are put into reading order from their frames. The
 * lower-level pieces are tested first: the gap between two frames, the row and column comparisons,
 * and the threshold derived from a layout's spacing. Whole layouts then go through the sort,
 * mostly as named frames that are turned into elements, sorted and reduced to names again for
 * comparison. Larger grids and repeated permutations show that the result depends on position
 * rather than on input order.
 */
#include "QuarvelKit/Converter/PositionSort.hpp"

#include "ModelKit/Design/Screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::Rect;
using QuarvelKit::VersionCollectionWithFrame;

struct NamedFrame {
    std::string name;
    Rect frame;
};

std::shared_ptr<ModelKit::Screen> screen(const std::string& identifier, const std::string& name) {
    return ModelKit::Screen::make({.identifier = ModelKit::Identifier(identifier), .name = name});
}

// Uses the frame's name as the screen's identifier as well, so elements built here have distinct
// identifiers as long as their names differ.
std::vector<VersionCollectionWithFrame> elements(const std::vector<NamedFrame>& frames) {
    std::vector<VersionCollectionWithFrame> elements;
    for (const auto& frame : frames) {
        elements.push_back({screen(frame.name, frame.name), frame.frame});
    }
    return elements;
}

std::vector<std::string> names(const std::vector<VersionCollectionWithFrame>& elements) {
    std::vector<std::string> names;
    for (const auto& element : elements) {
        names.push_back(element.versionCollection->name);
    }
    return names;
}

std::vector<std::string> sortedNames(const std::vector<NamedFrame>& frames) {
    return names(QuarvelKit::sortVersionCollectionsByPosition(elements(frames)));
}

// Fixing the size at 100 makes gaps easy to read off: squares at x 0 and x 130 are 30 apart.
Rect square(double x, double y) {
    return Rect::make(x, y, 100, 100);
}

TEST(PositionSortTests, GapsAreZeroForIntersectingFramesAndAlongOverlappingExtents) {
    struct Case {
        Rect first;
        Rect second;
        double horizontal;
        double vertical;
    };
    // A direction in which the extents overlap counts as zero, so a frame at (20, 300) below a
    // square of 100 gives 0 and 200. Swapping the two frames changes nothing, and frames that
    // merely touch have no gap. The frame with height -550 covers y 50 to 600 and so intersects
    // its neighbour. For the width of -100 the expected 200 runs from the given x of 300 to the
    // other frame's right edge at 100.
    const Case cases[] = {
        {Rect::make(0, 0, 100, 100), Rect::make(50, 50, 100, 100), 0, 0},
        {Rect::make(0, 0, 100, 100), Rect::make(150, 0, 100, 100), 50, 0},
        {Rect::make(150, 0, 100, 100), Rect::make(0, 0, 100, 100), 50, 0},
        {Rect::make(0, 0, 100, 100), Rect::make(130, 130, 100, 100), 30, 30},
        {Rect::make(0, 0, 100, 100), Rect::make(20, 300, 10, 10), 0, 200},
        {Rect::make(0, 0, 100, 100), Rect::make(0, 500, 300, 10), 0, 400},
        {Rect::make(0, 0, 100, 100), Rect::make(100, 100, 10, 10), 0, 0},
        {Rect::make(50, 600, 100, -550), Rect::make(100, 0, 100, 100), 0, 0},
        {Rect::make(300, 0, -100, 100), Rect::make(0, 0, 100, 100), 200, 0},
    };
    for (const auto& testCase : cases) {
        auto gaps = QuarvelKit::gap(testCase.first, testCase.second);
        EXPECT_EQ(gaps.horizontal, testCase.horizontal);
        EXPECT_EQ(gaps.vertical, testCase.vertical);
    }
}

// A difference of exactly 5 still counts as the same row or column, and the other coordinate then
// decides. At 5.5 the frames are in different rows, so the lower one comes second even though it
// is further left.
TEST(PositionSortTests, RowsAndColumnsShareABandOfFivePoints) {
    EXPECT_TRUE(QuarvelKit::isOrderedByRow(Rect::make(0, 5, 10, 10), Rect::make(100, 0, 10, 10)));
    EXPECT_FALSE(QuarvelKit::isOrderedByRow(Rect::make(0, 5.5, 10, 10), Rect::make(100, 0, 10, 10)));
    EXPECT_TRUE(QuarvelKit::isOrderedByRow(Rect::make(100, 0, 10, 10), Rect::make(0, 5.5, 10, 10)));
    EXPECT_TRUE(QuarvelKit::isOrderedByColumn(Rect::make(5, 100, 10, 10), Rect::make(0, 200, 10, 10)));
    EXPECT_TRUE(QuarvelKit::isOrderedByColumn(Rect::make(0, 200, 10, 10), Rect::make(5.5, 100, 10, 10)));
    // A frame must not come before an identical one, since a sort comparison has to be false for
    // equal elements.
    EXPECT_FALSE(QuarvelKit::isOrderedByColumn(Rect::make(0, 100, 10, 10), Rect::make(0, 100, 10, 10)));
}

TEST(PositionSortTests, ThresholdFollowsTheSpacingOfTheLayout) {
    struct Case {
        std::vector<NamedFrame> frames;
        double threshold;
    };
    // A spacing of 50 gives 55, one of 60 gives 65, and touching frames give 5. That is not a
    // plain sum throughout: the three wide screens 100 apart give 115. An empty list and squares
    // 400 apart both give 120.
    const Case cases[] = {
        {{}, 120},
        {{{"A", Rect::make(0, 0, 100, 200)},
          {"B", Rect::make(150, 0, 100, 200)},
          {"C", Rect::make(300, 0, 100, 200)},
          {"D", Rect::make(450, 0, 100, 200)}},
         55},
        {{{"A", Rect::make(0, 0, 375, 812)}, {"B", Rect::make(475, 0, 375, 812)}, {"C", Rect::make(950, 0, 375, 812)}},
         115},
        {{{"A", square(0, 0)}, {"B", square(0, 500)}}, 120},
        {{{"A", square(0, 0)}, {"B", square(0, 160)}}, 65},
        {{{"A", square(0, 0)}, {"B", square(130, 130)}}, 35},
        {{{"A", square(0, 0)}, {"B", square(100, 0)}, {"C", square(200, 0)}, {"D", square(300, 0)}}, 5},
    };
    for (const auto& testCase : cases) {
        auto list = elements(testCase.frames);
        EXPECT_EQ(QuarvelKit::groupThreshold(list), testCase.threshold) << testCase.frames.size() << " frames";
    }
}

// The description appears in the failure message, because the generated test names carry nothing
// but an index.
struct OrderCase {
    const char* description;
    std::vector<NamedFrame> frames;
    std::vector<std::string> expected;
};

class PositionSortOrderTests : public testing::TestWithParam<OrderCase> {};

TEST_P(PositionSortOrderTests, ReadsTheLayout) {
    EXPECT_EQ(sortedNames(GetParam().frames), GetParam().expected) << GetParam().description;
}

// Pairs of cases mark the borders between rules. A block with gaps of 50 across and 30 down reads
// by columns, A, C, B, D. Squares at (500, 0) and (0, 900) read top to bottom, but with the second
// at (0, 60) they read left to right. Identical frames keep their input order. The lambda builds
// names such as case0 because GoogleTest does not accept the blanks in the descriptions as part of
// a test name.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PositionSortOrderTests,
    testing::Values(
        OrderCase{"empty", {}, {}}, OrderCase{"single", {{"A", square(10, 10)}}, {"A"}},
        OrderCase{"identical frames keep their order", {{"B", square(0, 0)}, {"A", square(0, 0)}}, {"B", "A"}},
        OrderCase{"one row within five points", {{"A", square(100, 0)}, {"B", square(0, 5)}}, {"B", "A"}},
        OrderCase{"two rows beyond five points", {{"A", square(100, 0)}, {"B", square(0, 5.5)}}, {"A", "B"}},
        OrderCase{"far apart vertically", {{"B", square(0, 500)}, {"A", square(0, 0)}}, {"A", "B"}},
        OrderCase{"tight block reads down its columns",
                  {{"A", Rect::make(0, 0, 100, 200)},
                   {"B", Rect::make(150, 0, 100, 200)},
                   {"C", Rect::make(0, 230, 100, 200)},
                   {"D", Rect::make(150, 230, 100, 200)}},
                  {"A", "C", "B", "D"}},
        OrderCase{"right-hand neighbour",
                  {{"A", square(0, 0)}, {"C", square(0, 130)}, {"D", square(150, 130)}},
                  {"A", "C", "D"}},
        OrderCase{"groups far apart read top to bottom", {{"A", square(500, 0)}, {"B", square(0, 900)}}, {"A", "B"}},
        OrderCase{
            "groups close vertically read left to right", {{"A", square(500, 0)}, {"B", square(0, 60)}}, {"B", "A"}},
        OrderCase{"staircase", {{"B", square(130, 130)}, {"A", square(0, 0)}}, {"A", "B"}},
        OrderCase{"touching row",
                  {{"D", square(300, 0)}, {"B", square(100, 0)}, {"A", square(0, 0)}, {"C", square(200, 0)}},
                  {"A", "B", "C", "D"}},
        OrderCase{"a frame of negative height that reaches up over another follows it",
                  {{"A", square(100, 0)}, {"B", Rect::make(50, 600, 100, -550)}},
                  {"A", "B"}},
        OrderCase{"an element without a cell joins a later group",
                  {{"A", square(0, 0)}, {"B", square(150, 0)}, {"C", square(0, 130)}, {"E", square(150, 260)}},
                  {"A", "C", "B", "E"}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return "case" + std::to_string(info.index); });

// Has the same columns as the tight block among the layout cases, but 100 between the rows instead
// of 30, which turns the reading order from columns to rows.
TEST(PositionSortTests, LooseBlockReadsRowByRowWhateverTheInputOrder) {
    std::vector<NamedFrame> frames{{"A", Rect::make(0, 0, 100, 200)},
                                   {"B", Rect::make(150, 0, 100, 200)},
                                   {"C", Rect::make(0, 300, 100, 200)},
                                   {"D", Rect::make(150, 300, 100, 200)}};
    // Has to start in ascending order: next_permutation returns false on wrapping round to the
    // first arrangement, so just this start covers all 24 inputs.
    std::vector<std::size_t> order{0, 1, 2, 3};
    do {
        std::vector<NamedFrame> input;
        for (auto index : order) {
            input.push_back(frames[index]);
        }
        EXPECT_EQ(sortedNames(input), (std::vector<std::string>{"A", "B", "C", "D"}));
    } while (std::next_permutation(order.begin(), order.end()));
}

// Names each screen by its row and column and lists them row by row, so the returned order is
// itself the row-wise reading order. With screens of 100 by 200 and gaps of 50 and 100, the one
// named 1,2 is placed at x 300 and y 300.
std::vector<NamedFrame> gridOfScreens(int columns, int rows, double width, double height, double horizontalGap,
                                      double verticalGap) {
    std::vector<NamedFrame> frames;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            frames.push_back(
                {std::to_string(row) + "," + std::to_string(column),
                 Rect::make(column * (width + horizontalGap), row * (height + verticalGap), width, height)});
        }
    }
    return frames;
}

std::vector<std::string> namesOf(const std::vector<NamedFrame>& frames) {
    std::vector<std::string> names;
    for (const auto& frame : frames) {
        names.push_back(frame.name);
    }
    return names;
}

// A hundred screens take the merge sort; rows farther apart than the threshold become groups of their own.
TEST(PositionSortTests, LargeLooseGridReadsRowByRow) {
    auto frames = gridOfScreens(10, 10, 100, 200, 50, 100);
    // Must be taken before the shuffle, while the frames are still in row order.
    auto expected = namesOf(frames);
    // The fixed seed keeps runs repeatable with a given standard library. Another library may
    // shuffle differently, which is harmless because the expected order does not depend on the
    // input.
    std::shuffle(frames.begin(), frames.end(), std::mt19937(7));
    EXPECT_EQ(sortedNames(frames), expected);
}

TEST(PositionSortTests, LargeTightGridReadsColumnByColumn) {
    // With 30 between rows and 50 between columns the whole grid hangs together as a tight block,
    // so the expected names are built with the column in the outer loop.
    auto frames = gridOfScreens(8, 9, 100, 100, 50, 30);
    std::vector<std::string> expected;
    for (int column = 0; column < 8; ++column) {
        for (int row = 0; row < 9; ++row) {
            expected.push_back(std::to_string(row) + "," + std::to_string(column));
        }
    }
    std::shuffle(frames.begin(), frames.end(), std::mt19937(11));
    EXPECT_EQ(sortedNames(frames), expected);
}

// With deterministic output every collection carries the same identifier; each still comes out once.
TEST(PositionSortTests, CollectionsSharingAnIdentifierEachComeOutOnce) {
    std::vector<VersionCollectionWithFrame> list;
    const std::vector<NamedFrame> frames{{"C", square(0, 130)}, {"B", square(150, 0)}, {"A", square(0, 0)}};
    for (const auto& frame : frames) {
        // The identifiers are all equal, so the names are what tells the collections apart.
        // Tracking finished elements by identifier would lose two of the three.
        list.push_back({screen("MACOS-00000000-0000-0000-0000-000000000000", frame.name), frame.frame});
    }
    auto sorted = QuarvelKit::sortVersionCollectionsByPosition(list);
    EXPECT_EQ(names(sorted), (std::vector<std::string>{"A", "C", "B"}));
}

TEST(PositionSortTests, MarksRightHandNeighbours) {
    auto sorted = QuarvelKit::sortVersionCollectionsByPosition(
        elements({{"A", square(0, 0)}, {"C", square(0, 130)}, {"D", square(150, 130)}}));
    // Stops the test if the count is wrong, since the checks below index the result directly.
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_FALSE(sorted[0].hasUpperGap);
    EXPECT_FALSE(sorted[1].hasUpperGap);
    // The order is A, C, D. D lies 50 to the right of C in the same row, with no frame above it in
    // its own column, and is the one that gets the mark.
    EXPECT_TRUE(sorted[2].hasUpperGap);
}

} // namespace
