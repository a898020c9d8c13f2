/*
 * Runs tables of version pairs through the two comparison functions and checks the resulting
 * order. Orders are turned into words by name before they are compared, so a failing row prints a
 * phrase beside its two texts. The numeric table is checked in both directions, while the semantic
 * table is checked only as written, since its order is not symmetric.
 */
#include "QuarvelTool/Extensions/VersionComparison.hpp"

#include <gtest/gtest.h>

using quarveltool::compareNumerically;
using quarveltool::compareSemantically;

namespace {

struct Case {
    const char* text;
    const char* other;
    std::weak_ordering order;
};

const char* name(std::weak_ordering order) {
    return order < 0 ? "ordered before" : order > 0 ? "ordered after" : "the same";
}

} // namespace

TEST(VersionComparison, ComparesRunsOfDigitsByTheirValue) {
    const Case cases[] = {
        {"9.1", "43", std::weak_ordering::less},
        {"42.9", "43", std::weak_ordering::less},
        {"43", "43", std::weak_ordering::equivalent},
        {"43.1", "43", std::weak_ordering::greater},
        {"53", "2025", std::weak_ordering::less},
        {"2025", "2025", std::weak_ordering::equivalent},
        {"100.1", "53", std::weak_ordering::greater},
        {"1.10", "1.9", std::weak_ordering::greater},
        {"1.0", "1.00", std::weak_ordering::equivalent},
        {"007", "7", std::weak_ordering::equivalent},
        {"99999999999999999999999", "100000000000000000000000", std::weak_ordering::less},
        {"beta", "rc", std::weak_ordering::less},
        {"Beta", "beta", std::weak_ordering::less},
        {"1.2", "1.2a", std::weak_ordering::less},
        {"", "0", std::weak_ordering::less},
        {"", "", std::weak_ordering::equivalent},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(name(compareNumerically(c.text, c.other)), name(c.order)) << c.text << " against " << c.other;
        // Zero on the left reverses the order, less becoming greater, so swapped arguments must
        // give the mirrored answer.
        EXPECT_EQ(name(compareNumerically(c.other, c.text)), name(0 <=> c.order)) << c.other << " against " << c.text;
    }
}

TEST(VersionComparison, ComparesReleasesBeforeTheirSuffixes) {
    // A suffix puts a version before its plain release, and "1.0.0-beta-2" equals "1.0.0-beta-3",
    // so what follows beta does not count. The rows cannot simply be mirrored: "1.0" against
    // "1.00" is greater both ways round.
    const Case cases[] = {
        {"2.10.0", "2.9.1", std::weak_ordering::greater},
        {"1.0.0-beta", "1.0.0", std::weak_ordering::less},
        {"1.0.0", "1.0.0-beta", std::weak_ordering::greater},
        {"1.0.0-beta", "1.0.0-rc", std::weak_ordering::less},
        {"1.0.0-beta-2", "1.0.0-beta-3", std::weak_ordering::equivalent},
        {"1.2--beta-", "1.2-beta", std::weak_ordering::equivalent},
        {"3", "3", std::weak_ordering::equivalent},
        {"1.0", "1.00", std::weak_ordering::greater},
        {"1.00", "1.0", std::weak_ordering::greater},
        {"", "1.0", std::weak_ordering::less},
        {"-", "0.1", std::weak_ordering::less},
        {"", "-", std::weak_ordering::greater},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(name(compareSemantically(c.text, c.other)), name(c.order)) << c.text << " against " << c.other;
    }
}
