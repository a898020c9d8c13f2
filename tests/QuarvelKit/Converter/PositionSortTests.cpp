#include "QuarvelKit/Converter/PositionSort.hpp"

#include "ModelKit/Design/Screen.hpp"
#include "ModelKit/Design/Snapshot.hpp"
#include "ModelKit/Design/Version.hpp"
#include "QuarvelKit/Converter/StableSort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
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
    auto snapshot = ModelKit::Snapshot::make({.identifier = ModelKit::Identifier::local(), .size = {100, 100}});
    auto version = ModelKit::Version::make({.identifier = ModelKit::Identifier::local(), .snapshot = snapshot});
    return ModelKit::Screen::make(
        {.identifier = ModelKit::Identifier(identifier), .name = name, .latestVersion = version});
}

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

TEST(PositionSortTests, RowsAndColumnsShareABandOfFivePoints) {
    EXPECT_TRUE(QuarvelKit::isOrderedByRow(Rect::make(0, 5, 10, 10), Rect::make(100, 0, 10, 10)));
    EXPECT_FALSE(QuarvelKit::isOrderedByRow(Rect::make(0, 5.5, 10, 10), Rect::make(100, 0, 10, 10)));
    EXPECT_TRUE(QuarvelKit::isOrderedByRow(Rect::make(100, 0, 10, 10), Rect::make(0, 5.5, 10, 10)));
    EXPECT_TRUE(QuarvelKit::isOrderedByColumn(Rect::make(5, 100, 10, 10), Rect::make(0, 200, 10, 10)));
    EXPECT_TRUE(QuarvelKit::isOrderedByColumn(Rect::make(0, 200, 10, 10), Rect::make(5.5, 100, 10, 10)));
    EXPECT_FALSE(QuarvelKit::isOrderedByColumn(Rect::make(0, 100, 10, 10), Rect::make(0, 100, 10, 10)));
}

TEST(PositionSortTests, ThresholdFollowsTheSpacingOfTheLayout) {
    struct Case {
        std::vector<NamedFrame> frames;
        double threshold;
    };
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

struct OrderCase {
    const char* description;
    std::vector<NamedFrame> frames;
    std::vector<std::string> expected;
};

class PositionSortOrderTests : public testing::TestWithParam<OrderCase> {};

TEST_P(PositionSortOrderTests, ReadsTheLayout) {
    EXPECT_EQ(sortedNames(GetParam().frames), GetParam().expected) << GetParam().description;
}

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
        OrderCase{"a group that starts with a frame of negative size covers what that frame covers",
                  {{"A", Rect::make(132, 4, 100, 30)},
                   {"B", Rect::make(134, 350, -0.5, -30)},
                   {"C", Rect::make(100, 380, 60, 30)}},
                  {"A", "B", "C"}},
        OrderCase{"a group that starts with a frame of negative height takes its height as an absolute value",
                  {{"A", Rect::make(200, 290, 10, -100)},
                   {"B", Rect::make(205, 290, 10, 10)},
                   {"C", Rect::make(100, 350, 60, 10)}},
                  {"C", "A", "B"}},
        OrderCase{"an element without a cell joins a later group",
                  {{"A", square(0, 0)}, {"B", square(150, 0)}, {"C", square(0, 130)}, {"E", square(150, 260)}},
                  {"A", "C", "B", "E"}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return "case" + std::to_string(info.index); });

TEST(PositionSortTests, LooseBlockReadsRowByRowWhateverTheInputOrder) {
    std::vector<NamedFrame> frames{{"A", Rect::make(0, 0, 100, 200)},
                                   {"B", Rect::make(150, 0, 100, 200)},
                                   {"C", Rect::make(0, 300, 100, 200)},
                                   {"D", Rect::make(150, 300, 100, 200)}};
    std::vector<std::size_t> order{0, 1, 2, 3};
    do {
        std::vector<NamedFrame> input;
        for (auto index : order) {
            input.push_back(frames[index]);
        }
        EXPECT_EQ(sortedNames(input), (std::vector<std::string>{"A", "B", "C", "D"}));
    } while (std::next_permutation(order.begin(), order.end()));
}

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
    auto expected = namesOf(frames);
    std::shuffle(frames.begin(), frames.end(), std::mt19937(7));
    EXPECT_EQ(sortedNames(frames), expected);
}

TEST(PositionSortTests, LargeTightGridReadsColumnByColumn) {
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
        list.push_back({screen("MACOS-00000000-0000-0000-0000-000000000000", frame.name), frame.frame});
    }
    auto sorted = QuarvelKit::sortVersionCollectionsByPosition(list);
    EXPECT_EQ(names(sorted), (std::vector<std::string>{"A", "C", "B"}));
}

TEST(PositionSortTests, MarksRightHandNeighbours) {
    auto sorted = QuarvelKit::sortVersionCollectionsByPosition(
        elements({{"A", square(0, 0)}, {"C", square(0, 130)}, {"D", square(150, 130)}}));
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_FALSE(sorted[0].hasUpperGap);
    EXPECT_FALSE(sorted[1].hasUpperGap);
    EXPECT_TRUE(sorted[2].hasUpperGap);
}

} // namespace

namespace {

using Indices = std::vector<std::size_t>;

// A group's rectangle keeps its origin, and its width and height, absolute values as every frame's, only grow.
Rect grownMergeRect(const Rect& mergeRect, const Rect& frame) {
    double width = std::abs(mergeRect.size.width);
    double height = std::abs(mergeRect.size.height);
    double reachX = frame.origin.x - mergeRect.origin.x + std::abs(frame.size.width);
    double reachY = frame.origin.y - mergeRect.origin.y + std::abs(frame.size.height);
    return Rect::make(mergeRect.origin.x, mergeRect.origin.y, reachX > width ? reachX : width,
                      reachY > height ? reachY : height);
}

// The sort written plainly, each step scanning all that remains: what the sort must give whatever way it finds
// groups and neighbours.
class PlainPositionSort {
public:
    explicit PlainPositionSort(std::vector<VersionCollectionWithFrame> elements)
        : elements_(std::move(elements)), isPlaced_(elements_.size(), false) {}

    std::vector<VersionCollectionWithFrame> sorted() {
        Indices rowSorted(elements_.size());
        std::iota(rowSorted.begin(), rowSorted.end(), 0);
        sortByRow(rowSorted);
        std::vector<VersionCollectionWithFrame> rowOrder;
        for (auto element : rowSorted) {
            rowOrder.push_back(elements_[element]);
        }
        threshold_ = QuarvelKit::groupThreshold(rowOrder);
        std::vector<std::pair<Indices, Rect>> groups;
        Indices remaining = rowSorted;
        while (!remaining.empty()) {
            Indices group{remaining.front()};
            Rect mergeRect = frame(remaining.front());
            for (std::size_t position = 1; position < remaining.size(); ++position) {
                const Rect& candidate = frame(remaining[position]);
                auto gaps = QuarvelKit::gap(candidate, mergeRect);
                if (gaps.horizontal > threshold_ || gaps.vertical > threshold_) {
                    continue;
                }
                group.push_back(remaining[position]);
                mergeRect = grownMergeRect(mergeRect, candidate);
            }
            groups.emplace_back(order(std::move(group)), mergeRect);
            std::erase_if(remaining, [this](std::size_t element) { return isPlaced_[element]; });
        }
        QuarvelKit::stableSort(groups, [](const auto& first, const auto& second) {
            return first.second.origin.x < second.second.origin.x;
        });
        QuarvelKit::stableSort(groups, [this](const auto& first, const auto& second) {
            if (QuarvelKit::gap(first.second, second.second).vertical <= threshold_) {
                return first.second.origin.x < second.second.origin.x;
            }
            return first.second.origin.y < second.second.origin.y;
        });
        std::vector<VersionCollectionWithFrame> result;
        for (const auto& group : groups) {
            for (auto element : group.first) {
                result.push_back(elements_[element]);
            }
        }
        return result;
    }

private:
    using Grid = std::vector<std::vector<std::optional<std::size_t>>>;

    const Rect& frame(std::size_t element) const { return elements_[element].frame; }

    void sortByRow(Indices& indices) const {
        QuarvelKit::stableSort(indices, [this](std::size_t first, std::size_t second) {
            return QuarvelKit::isOrderedByRow(frame(first), frame(second));
        });
    }

    template <class Matches> std::optional<std::size_t> takeFirst(Indices& remaining, Matches matches) const {
        for (auto element = remaining.begin(); element != remaining.end(); ++element) {
            if (matches(frame(*element))) {
                std::size_t found = *element;
                remaining.erase(element);
                return found;
            }
        }
        return std::nullopt;
    }

    Indices order(Indices group) {
        sortByRow(group);
        std::size_t size = group.size();
        Grid grid(size, std::vector<std::optional<std::size_t>>(size));
        std::size_t firstRowCount = 1;
        while (firstRowCount < size &&
               frame(group[firstRowCount]).origin.x > frame(group[firstRowCount - 1]).origin.x) {
            ++firstRowCount;
        }
        for (std::size_t column = 0; column < firstRowCount; ++column) {
            grid[0][column] = group[column];
        }
        Indices remaining(group.begin() + static_cast<std::ptrdiff_t>(firstRowCount), group.end());
        for (std::size_t row = 1; row < size; ++row) {
            for (std::size_t column = 0; column < size; ++column) {
                if (!grid[row - 1][column] || remaining.empty()) {
                    continue;
                }
                const Rect& upper = frame(*grid[row - 1][column]);
                grid[row][column] = takeFirst(remaining, [&](const Rect& candidate) {
                    auto gaps = QuarvelKit::gap(candidate, upper);
                    return upper.origin.y < candidate.origin.y && gaps.vertical < threshold_ && gaps.horizontal <= 5;
                });
            }
        }
        for (std::size_t row = 0; row < size; ++row) {
            for (std::size_t column = 0; column + 1 < size; ++column) {
                if (!grid[row][column] || grid[row][column + 1] || remaining.empty()) {
                    continue;
                }
                const Rect& left = frame(*grid[row][column]);
                grid[row][column + 1] = takeFirst(remaining, [&](const Rect& candidate) {
                    auto gaps = QuarvelKit::gap(candidate, left);
                    return left.origin.x < candidate.origin.x && gaps.horizontal < threshold_ && gaps.vertical <= 5;
                });
                if (grid[row][column + 1]) {
                    elements_[*grid[row][column + 1]].hasUpperGap = true;
                }
            }
        }
        Indices output;
        auto append = [&](std::size_t element) {
            if (!isPlaced_[element]) {
                isPlaced_[element] = true;
                output.push_back(element);
            }
        };
        for (std::size_t column = 0; column < size; ++column) {
            for (std::size_t row = 0; row < size && grid[row][column]; ++row) {
                append(*grid[row][column]);
                for (std::size_t next = column + 1; row >= 1 && next < size; ++next) {
                    auto element = grid[row][next];
                    if (!element || !elements_[*element].hasUpperGap || isPlaced_[*element]) {
                        break;
                    }
                    append(*element);
                }
            }
        }
        return output;
    }

    std::vector<VersionCollectionWithFrame> elements_;
    std::vector<bool> isPlaced_;
    double threshold_ = 120;
};

std::vector<std::pair<std::string, bool>> namesAndUpperGaps(const std::vector<VersionCollectionWithFrame>& elements) {
    std::vector<std::pair<std::string, bool>> result;
    for (const auto& element : elements) {
        result.emplace_back(element.versionCollection->name, element.hasUpperGap);
    }
    return result;
}

void expectSameAsPlainSort(const std::vector<NamedFrame>& frames, const std::string& description) {
    auto list = elements(frames);
    EXPECT_EQ(namesAndUpperGaps(QuarvelKit::sortVersionCollectionsByPosition(list)),
              namesAndUpperGaps(PlainPositionSort(list).sorted()))
        << description;
}

// Screens in rows of one top each, some sizes differing, as designers lay them out; copies of the layout stand on
// top of each other, as pages replicated onto one another do.
std::vector<NamedFrame> alignedLayout(std::mt19937& random) {
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    int columns = pick(1, 12);
    int rows = pick(1, 10);
    int copies = pick(1, 3);
    double width = pick(1, 8) * 25.0;
    double height = pick(1, 8) * 25.0;
    double horizontalGap = pick(0, 8) * 20.0;
    double verticalGap = pick(0, 8) * 20.0;
    std::vector<NamedFrame> frames;
    for (int copy = 0; copy < copies; ++copy) {
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                if (pick(0, 9) == 0) {
                    continue;
                }
                double x = column * (width + horizontalGap) + (pick(0, 7) == 0 ? pick(1, 3) * 40.0 : 0);
                double y = row * (height + verticalGap) + (pick(0, 11) == 0 ? 400.0 : 0);
                frames.push_back(
                    {std::to_string(frames.size()), Rect::make(x, y, width + (pick(0, 5) == 0 ? pick(-1, 3) * 10.0 : 0),
                                                               height + (pick(0, 5) == 0 ? pick(-1, 3) * 10.0 : 0))});
            }
        }
    }
    std::shuffle(frames.begin(), frames.end(), random);
    return frames;
}

// Frames anywhere: tops a few points apart so rows chain, negative and empty sizes, frames on top of each other.
std::vector<NamedFrame> looseLayout(std::mt19937& random) {
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    int count = pick(1, 140);
    std::vector<NamedFrame> frames;
    for (int index = 0; index < count; ++index) {
        frames.push_back({std::to_string(index),
                          Rect::make(pick(0, 30) * 20.0 + pick(0, 3) * 2.5, pick(0, 20) * 30.0 + pick(0, 4) * 2.5,
                                     pick(-2, 10) * 20.0, pick(-2, 10) * 20.0)});
    }
    return frames;
}

class Picker {
public:
    explicit Picker(std::mt19937& random) : random_(random) {}
    int operator()(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return (*this)(0, 99) < percent; }

private:
    std::mt19937& random_;
};

std::vector<NamedFrame> named(const std::vector<Rect>& frames) {
    std::vector<NamedFrame> result;
    for (const auto& frame : frames) {
        result.push_back({std::to_string(result.size()), frame});
    }
    return result;
}

// Rows of frames whose tops step by 3 points up to 12 below the row's top: neighbours share a row, frames two steps
// apart do not, so rows chain through the band. Some rows are listed right to left.
std::vector<Rect> jitteredRows(Picker& pick) {
    int columns = pick(1, 16);
    int rows = pick(1, 12);
    double width = pick(1, 10) * 20.0;
    double height = pick(1, 10) * 20.0;
    double horizontalGap = pick(0, 6) * 10.0;
    double verticalGap = pick(0, 6) * 10.0;
    std::vector<Rect> frames;
    for (int row = 0; row < rows; ++row) {
        bool isReversed = pick.chance(30);
        for (int index = 0; index < columns; ++index) {
            int column = isReversed ? columns - 1 - index : index;
            frames.push_back(Rect::make(column * (width + horizontalGap),
                                        row * (height + verticalGap) + pick(0, 4) * 3.0, width + pick(-1, 1) * 10.0,
                                        height + pick(-1, 1) * 10.0));
        }
    }
    return frames;
}

// A grid whose columns stand a few points lower in turn, by up to twice the step, and whose rows are shifted
// sideways.
std::vector<Rect> staggeredGrid(Picker& pick) {
    int columns = pick(2, 14);
    int rows = pick(1, 10);
    double width = pick(2, 8) * 25.0;
    double height = pick(2, 8) * 25.0;
    double gap = pick(0, 4) * 15.0;
    double step = pick(3, 5);
    double shift = pick(0, 2) * 20.0;
    std::vector<Rect> frames;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            frames.push_back(Rect::make(column * (width + gap) + (row % 2) * shift,
                                        row * (height + gap) + (column % 3) * step, width, height));
        }
    }
    return frames;
}

// Columns of frames of mixed heights stacked with a fixed gap, so that tops across columns fall anywhere.
std::vector<Rect> mixedHeightColumns(Picker& pick) {
    int columns = pick(1, 10);
    int depth = pick(1, 12);
    double width = pick(2, 8) * 25.0;
    double gap = pick(0, 5) * 8.0;
    std::vector<Rect> frames;
    for (int column = 0; column < columns; ++column) {
        double top = pick(0, 3) * 2.0;
        for (int index = 0; index < depth; ++index) {
            double height = pick(2, 20) * 10.0 + pick(0, 3) * 2.5;
            frames.push_back(Rect::make(column * (width + gap), top, width, height));
            top += height + gap;
        }
    }
    return frames;
}

// Rows of icons of different sizes aligned at their bottoms.
std::vector<Rect> bottomAlignedIcons(Picker& pick) {
    constexpr double sizes[] = {16, 20, 24, 28, 32, 40, 48};
    int columns = pick(1, 20);
    int rows = pick(1, 10);
    double pitch = 48 + pick(0, 4) * 8.0;
    std::vector<Rect> frames;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            double size = sizes[pick(0, 6)];
            frames.push_back(Rect::make(column * pitch, (row + 1) * pitch - size, size, size));
        }
    }
    return frames;
}

// Rows of screens with, in some rows, one more screen far to the right whose top is a few points off the row's.
std::vector<Rect> rowsWithFarRightElement(Picker& pick) {
    int columns = pick(1, 12);
    int rows = pick(1, 10);
    double width = pick(2, 8) * 25.0;
    double height = pick(2, 8) * 25.0;
    double gap = pick(0, 4) * 20.0;
    std::vector<Rect> frames;
    for (int row = 0; row < rows; ++row) {
        double top = row * (height + gap);
        if (pick.chance(50)) {
            frames.push_back(Rect::make(pick(10, 40) * 500.0, top + pick(-8, 8), width, height));
        }
        for (int column = 0; column < columns; ++column) {
            frames.push_back(Rect::make(column * (width + gap), top + pick(0, 3) * 2.0, width, height));
        }
    }
    return frames;
}

// Copies of some frames at their own spot, and sometimes of the whole layout on top of itself, as pages copied
// onto one another give.
std::vector<Rect> withDuplicates(std::vector<Rect> frames, Picker& pick) {
    std::size_t count = frames.size();
    for (std::size_t index = 0; index < count; ++index) {
        if (pick.chance(10)) {
            for (int copy = pick(1, 3); copy > 0; --copy) {
                frames.push_back(frames[index]);
            }
        }
    }
    if (pick.chance(25)) {
        for (int copy = pick(1, 2); copy > 0; --copy) {
            frames.insert(frames.end(), frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(count));
        }
    }
    return frames;
}

// Piles of copies of one or two frames, tens to a hundred and fifty of them, as symbols dropped on one spot give:
// each pile one after the other in the input or strewn through it.
std::vector<Rect> withPiles(std::vector<Rect> frames, Picker& pick) {
    if (frames.empty()) {
        return frames;
    }
    for (int pile = pick(1, 2); pile > 0; --pile) {
        Rect frame = frames[static_cast<std::size_t>(pick(0, static_cast<int>(frames.size()) - 1))];
        int copies = pick(0, 2) == 0 ? pick(100, 150) : pick(10, 70);
        bool isStrewn = pick.chance(40);
        auto at = frames.begin() + pick(0, static_cast<int>(frames.size()));
        if (!isStrewn) {
            frames.insert(at, static_cast<std::size_t>(copies), frame);
            continue;
        }
        for (int copy = 0; copy < copies; ++copy) {
            frames.insert(frames.begin() + pick(0, static_cast<int>(frames.size())), frame);
        }
    }
    return frames;
}

// Some frames of negative size, stored from their opposite corner, and some of no size.
std::vector<Rect> withFlippedAndEmptyFrames(std::vector<Rect> frames, Picker& pick) {
    for (auto& frame : frames) {
        int change = pick(0, 39);
        if (change == 0) {
            frame = Rect::make(frame.origin.x + frame.size.width, frame.origin.y, -frame.size.width, frame.size.height);
        } else if (change == 1) {
            frame =
                Rect::make(frame.origin.x, frame.origin.y + frame.size.height, frame.size.width, -frame.size.height);
        } else if (change == 2) {
            frame.size = {0, 0};
        }
    }
    return frames;
}

// A layout whose reading order by rows has frames that go before earlier ones, in document order or shuffled.
std::vector<NamedFrame> layoutWithRowInversions(std::mt19937& random, int kind) {
    Picker pick(random);
    std::vector<Rect> frames;
    switch (kind % 5) {
    case 0:
        frames = jitteredRows(pick);
        break;
    case 1:
        frames = staggeredGrid(pick);
        break;
    case 2:
        frames = mixedHeightColumns(pick);
        break;
    case 3:
        frames = bottomAlignedIcons(pick);
        break;
    default:
        frames = rowsWithFarRightElement(pick);
        break;
    }
    frames = withDuplicates(std::move(frames), pick);
    if (pick.chance(20)) {
        frames = withFlippedAndEmptyFrames(std::move(frames), pick);
    }
    if (pick.chance(30)) {
        std::shuffle(frames.begin(), frames.end(), random);
    }
    return named(frames);
}

TEST(PositionSortTests, AlignedLayoutsSortAsThePlainSortDoes) {
    std::mt19937 random(43);
    for (int round = 0; round < 400; ++round) {
        expectSameAsPlainSort(alignedLayout(random), "aligned layout " + std::to_string(round));
    }
}

TEST(PositionSortTests, LooseLayoutsSortAsThePlainSortDoes) {
    std::mt19937 random(17);
    for (int round = 0; round < 400; ++round) {
        expectSameAsPlainSort(looseLayout(random), "loose layout " + std::to_string(round));
    }
}

TEST(PositionSortTests, LayoutsWithRowInversionsSortAsThePlainSortDoes) {
    std::mt19937 random(29);
    for (int round = 0; round < 1000; ++round) {
        expectSameAsPlainSort(layoutWithRowInversions(random, round),
                              "layout with row inversions " + std::to_string(round));
    }
}

// A few frames near each other, many of negative size, reaching back from their origins, some of them copies of
// others: a group that starts with such a frame starts its rectangle there, covering the ground behind its origin,
// and the rectangle covers other ground once it has grown past its origin.
std::vector<NamedFrame> smallLayoutWithNegativeSizes(std::mt19937& random) {
    Picker pick(random);
    std::vector<Rect> frames;
    int count = pick(2, 9);
    for (int index = 0; index < count; ++index) {
        if (!frames.empty() && pick.chance(20)) {
            frames.push_back(frames[static_cast<std::size_t>(pick(0, static_cast<int>(frames.size()) - 1))]);
            continue;
        }
        double x = pick(0, 10) * 25.0 + pick(0, 2) * 1.5;
        double y = pick(0, 10) * 30.0 + pick(0, 3) * 3.0;
        double width = pick(-4, 6) * 20.0 + (pick.chance(20) ? -0.5 : 0);
        double height = pick(-4, 6) * 15.0 + (pick.chance(20) ? -0.5 : 0);
        frames.push_back(Rect::make(x, y, width, height));
    }
    if (pick.chance(50)) {
        std::shuffle(frames.begin(), frames.end(), random);
    }
    return named(frames);
}

TEST(PositionSortTests, SmallLayoutsWithNegativeSizesSortAsThePlainSortDoes) {
    std::mt19937 random(37);
    for (int round = 0; round < 2000; ++round) {
        expectSameAsPlainSort(smallLayoutWithNegativeSizes(random),
                              "small layout with negative sizes " + std::to_string(round));
    }
}

// Three frames far away whose rows go round: C1 goes before C3, C3 before C2 and C2 before C1. Beside them, every
// layout has a row order with inversions, so each group's elements are found first and sorted among themselves.
const std::vector<NamedFrame>& rowsThatGoRound() {
    static const std::vector<NamedFrame> frames{{"C1", Rect::make(100000, 100000, 50, 50)},
                                                {"C2", Rect::make(99940, 100004, 50, 50)},
                                                {"C3", Rect::make(99880, 100008, 50, 50)}};
    return frames;
}

TEST(PositionSortTests, SmallLayoutsWithNegativeSizesBesideRowsThatGoRoundSortAsThePlainSortDoes) {
    std::mt19937 random(41);
    for (int round = 0; round < 2000; ++round) {
        auto frames = smallLayoutWithNegativeSizes(random);
        frames.insert(frames.end(), rowsThatGoRound().begin(), rowsThatGoRound().end());
        expectSameAsPlainSort(frames,
                              "small layout with negative sizes beside rows that go round " + std::to_string(round));
    }
}

// Copies of a frame of negative size where groups are found and sorted among themselves: a group that starts with
// such copies turns its rectangle to reach forward from their origin with the second copy, and a copy that joins a
// rectangle of negative size reaching back over it may turn it off the copies after it, which then stay for a later
// group.
TEST(PositionSortTests, CopiesOfAFrameOfNegativeSizeSortAsThePlainSortDoes) {
    const auto& roundRows = rowsThatGoRound();
    const std::vector<NamedFrame> layouts[] = {
        {{"0", Rect::make(26.5, 36, -80, 75)},
         {"1", Rect::make(253, 126, 100, 90)},
         {"2", Rect::make(26.5, 36, -80, 75)},
         {"3", Rect::make(128, 33, -80, 29.5)},
         {"4", Rect::make(25, 123, 60, 89.5)},
         {"5", Rect::make(253, 126, 100, 90)},
         {"6", Rect::make(226.5, 99, 20, 75)},
         {"7", Rect::make(25, 39, 0, -30)}},
        {{"S", Rect::make(100, 100, -60, 60)},
         {"P", Rect::make(62, 106, 5, 5)},
         {"E1", Rect::make(70, 110, -10, 10)},
         {"E2", Rect::make(70, 110, -10, 10)}},
    };
    for (auto frames : layouts) {
        frames.insert(frames.end(), roundRows.begin(), roundRows.end());
        expectSameAsPlainSort(frames, "copies of a frame of negative size, " + frames.front().name + " first");
    }
}

// Piles of copies of one frame among rows that chain through their band: groups hold a pile and frames that its
// copies go before or after, and their sorts by rows take the pile's copies one by one, in sorts of every size.
TEST(PositionSortTests, LayoutsWithPilesSortAsThePlainSortDoes) {
    std::mt19937 random(31);
    for (int round = 0; round < 150; ++round) {
        Picker pick(random);
        auto frames = layoutWithRowInversions(random, round);
        std::vector<Rect> rects;
        for (const auto& frame : frames) {
            rects.push_back(frame.frame);
        }
        expectSameAsPlainSort(named(withPiles(std::move(rects), pick)), "layout with piles " + std::to_string(round));
    }
}

// A pile of 100,000 copies of one frame and, far from it, three frames whose rows go round in a circle, so that each
// group's elements are sorted among themselves: every round of grouping takes the pile and places one copy of it.
// Taking the pile as one element, the rounds cost alike however many copies remain; taking its copies one by one,
// they cost as many steps as there are, which for this pile is minutes in all.
TEST(PositionSortTests, AHugePileBesideFramesWhoseRowsGoRoundReadsInItsInputOrder) {
    constexpr int pileSize = 100000;
    const std::vector<NamedFrame> circle{{"C1", Rect::make(100000, 100000, 50, 50)},
                                         {"C2", Rect::make(99940, 100004, 50, 50)},
                                         {"C3", Rect::make(99880, 100008, 50, 50)}};
    std::vector<NamedFrame> frames;
    std::vector<std::string> expected;
    for (int copy = 0; copy < pileSize; ++copy) {
        frames.push_back({"P" + std::to_string(copy), Rect::make(0, 0, 50, 50)});
        expected.push_back(frames.back().name);
    }
    frames.insert(frames.end(), circle.begin(), circle.end());
    auto circleOrder = sortedNames(circle);
    expected.insert(expected.end(), circleOrder.begin(), circleOrder.end());
    EXPECT_EQ(sortedNames(frames), expected);
}

// Thousands of frames close enough to read as one group, their rows chaining through the band: the group's own sort by
// rows, a merge sort, differs from the order in which the group's frames were found.
TEST(PositionSortTests, OneHugeGroupWithRowInversionsSortsAsThePlainSortDoes) {
    std::mt19937 random(5);
    Picker pick(random);
    std::vector<Rect> frames;
    for (int row = 0; row < 40; ++row) {
        for (int index = 0; index < 40; ++index) {
            int column = row % 4 == 1 ? 39 - index : index;
            frames.push_back(Rect::make(column * 110.0, row * 104.0 + pick(0, 4) * 3.0, 100, 100 + pick(0, 2) * 5.0));
        }
    }
    expectSameAsPlainSort(named(frames), "one huge group");
    std::shuffle(frames.begin(), frames.end(), random);
    expectSameAsPlainSort(named(frames), "one huge group, shuffled");
}

// Pages copied onto one another: every frame of a sheet of icons with uneven tops lies under two more.
TEST(PositionSortTests, StackedCopiesOfUnevenRowsSortAsThePlainSortDoes) {
    std::mt19937 random(3);
    Picker pick(random);
    std::vector<Rect> sheet;
    for (int row = 0; row < 20; ++row) {
        for (int column = 0; column < 15; ++column) {
            double size = 16 + pick(0, 4) * 8.0;
            sheet.push_back(Rect::make(column * 64.0, row * 64.0 + pick(0, 4) * 3.0, size, size));
        }
    }
    std::vector<Rect> frames;
    for (int copy = 0; copy < 3; ++copy) {
        frames.insert(frames.end(), sheet.begin(), sheet.end());
    }
    expectSameAsPlainSort(named(frames), "stacked copies of uneven rows");
}

// Values that are not finite give no extents to pass over frames by: such layouts are read by scanning all that
// remains, which must still give the plain sort's order.
TEST(PositionSortTests, LayoutsWithValuesThatAreNotFiniteSortAsThePlainSortDoes) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    const Rect oddFrames[] = {Rect::make(notANumber, 0, 100, 100), Rect::make(0, notANumber, 100, 100),
                              Rect::make(200, 0, infinity, 100),   Rect::make(0, 300, 100, -infinity),
                              Rect::make(-infinity, 50, 10, 10),   Rect::make(1e308, -1e308, 1e308, 1e308)};
    std::mt19937 random(13);
    for (int round = 0; round < 60; ++round) {
        auto frames = layoutWithRowInversions(random, round);
        frames.insert(frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2),
                      {"odd", oddFrames[static_cast<std::size_t>(round) % std::size(oddFrames)]});
        expectSameAsPlainSort(frames, "layout with a value that is not finite " + std::to_string(round));
    }
}

TEST(PositionSortTests, ColumnsRowsAndOneSpotSortAsThePlainSortDoes) {
    std::vector<NamedFrame> column;
    std::vector<NamedFrame> row;
    std::vector<NamedFrame> oneSpot;
    for (int index = 0; index < 150; ++index) {
        column.push_back({std::to_string(index), Rect::make(0, index * 120.0, 100, 100)});
        row.push_back({std::to_string(index), Rect::make(index * 120.0, 0, 100, 100)});
        oneSpot.push_back({std::to_string(index), Rect::make(10, 10, 100, 100)});
    }
    row.push_back({"wide", Rect::make(-1e6, 5000, 2e6, 10)});
    expectSameAsPlainSort(column, "column");
    expectSameAsPlainSort(row, "row with a wide frame far away");
    expectSameAsPlainSort(oneSpot, "one spot");
}

} // namespace
