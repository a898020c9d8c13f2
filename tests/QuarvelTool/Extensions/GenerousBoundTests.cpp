/*
 * Checks that a bound allows the larger of a fixed amount and a multiple of the document's size,
 * computed in unsigned 64-bit numbers.
 */
#include "QuarvelTool/Extensions/GenerousBound.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using quarveltool::GenerousBound;

TEST(GenerousBound, AllowsTheLargerOfItsAmountAndItsMultipleAndEverythingPastTheRange) {
    constexpr auto most = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        GenerousBound bound;
        std::uint64_t documentSize;
        std::uint64_t allowed;
    };
    // At size 100 the multiple only equals the amount, 1000; at 101 it wins with 1010. The maximum
    // is odd, so doubling its half gives most - 1, and doubling one more would wrap to 0 if the
    // result were not held at most.
    const Case cases[] = {
        {{.amount = 1000, .ratio = 10}, 0, 1000},
        {{.amount = 1000, .ratio = 10}, 100, 1000},
        {{.amount = 1000, .ratio = 10}, 101, 1010},
        {{.amount = 0, .ratio = 0}, most, 0},
        {{.amount = 5, .ratio = 2}, most / 2, most - 1},
        {{.amount = 5, .ratio = 2}, most / 2 + 1, most},
        {{.amount = 5, .ratio = 16}, most, most},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.bound.amount) + " or " + std::to_string(testCase.bound.ratio) + " × " +
                     std::to_string(testCase.documentSize));
        EXPECT_EQ(testCase.bound.allowedFor(testCase.documentSize), testCase.allowed);
    }
}

} // namespace
