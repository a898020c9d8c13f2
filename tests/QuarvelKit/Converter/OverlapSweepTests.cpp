/*
 * Checks overlapsAny and overlapsAnyWithin against the plain answer, found by testing pair by pair
 * with overlaps. Each round draws frames and queries from a RandomFrames with a fixed seed, gets
 * all answers in one call and compares them one at a time, so a failure names its round and index.
 * What overlaps itself says is taken as given: the tests show only that both ways agree.
 */
#include "QuarvelKit/Converter/OverlapSweep.hpp"

#include "QuarvelKit/Converter/FrameOverlap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using platform::Rect;
using QuarvelKit::PlacedFrame;
using QuarvelKit::RangeQuery;

constexpr double infinity = std::numeric_limits<double>::infinity();

// Frames on a small grid, so that they overlap, touch along edges and corners, lie apart, have no width or height or
// are turned inside out; now and then a null frame, one with an edge that is not a number or one that reaches to
// infinity.
class RandomFrames {
public:
    explicit RandomFrames(unsigned seed) : random_(seed) {}

    // Both bounds can come up, and low must not exceed high.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    Rect frame() {
        switch (pick(0, 49)) {
        case 0:
            return Rect::null();
        case 1:
            return Rect::make(std::nan(""), 1, 2, 2);
        case 2:
            return Rect::make(1, 1, std::nan(""), 2);
        case 3:
            return Rect::make(pick(0, 6), pick(0, 6), infinity, -infinity);
        default:
            // Origins of 0 to 6 and sizes of -3 to 3 keep all edges between -3 and 9, so a dozen
            // frames often meet; 46 draws in 50 end here.
            return Rect::make(pick(0, 6), pick(0, 6), pick(-3, 3), pick(-3, 3));
        }
    }

    std::vector<Rect> frames(int count) {
        std::vector<Rect> frames;
        for (int index = 0; index < count; ++index) {
            frames.push_back(frame());
        }
        return frames;
    }

private:
    std::mt19937 random_;
};

TEST(OverlapSweep, FindsWhatTestingEveryPairFinds) {
    RandomFrames random(7);
    for (int round = 0; round < 3000; ++round) {
        auto frames = random.frames(random.pick(0, 12));
        auto queried = random.frames(random.pick(0, 12));
        auto found = QuarvelKit::overlapsAny(frames, queried);
        // Checked first, since a failure ends the test before the loop below could read past the
        // end of a shorter result.
        ASSERT_EQ(found.size(), queried.size());
        for (std::size_t index = 0; index < queried.size(); ++index) {
            bool expected = std::ranges::any_of(
                frames, [&](const Rect& frame) { return QuarvelKit::overlaps(frame, queried[index]); });
            ASSERT_EQ(found[index], expected) << "round " << round << ", queried frame " << index;
        }
    }
}

// Ranges as scopes give them, nested in each other or apart, and any others.
TEST(OverlapSweep, FindsWhatTestingEveryPlacedFrameInRangeFinds) {
    RandomFrames random(11);
    for (int round = 0; round < 2000; ++round) {
        std::vector<PlacedFrame> frames;
        for (int count = random.pick(0, 16); count > 0; --count) {
            // Positions are drawn independently, so they repeat and come in no order.
            frames.push_back({static_cast<std::size_t>(random.pick(0, 9)), random.frame()});
        }
        std::vector<RangeQuery> queries;
        for (int count = random.pick(0, 12); count > 0; --count) {
            auto begin = static_cast<std::size_t>(random.pick(0, 10));
            // The length is capped so that end stays within 10: begin 7 leaves lengths of 0 to 3.
            // Length 0 gives an empty range, which must find nothing.
            auto end = begin + static_cast<std::size_t>(random.pick(0, 10 - static_cast<int>(begin)));
            queries.push_back({begin, end, random.frame()});
        }
        auto found = QuarvelKit::overlapsAnyWithin(frames, queries);
        ASSERT_EQ(found.size(), queries.size());
        for (std::size_t index = 0; index < queries.size(); ++index) {
            const auto& query = queries[index];
            bool expected = std::ranges::any_of(frames, [&](const PlacedFrame& placed) {
                return query.begin <= placed.position && placed.position < query.end &&
                       QuarvelKit::overlaps(placed.frame, query.frame);
            });
            ASSERT_EQ(found[index], expected) << "round " << round << ", query " << index;
        }
    }
}

} // namespace
