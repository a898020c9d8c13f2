/*
 * Checks the text that two shared formatters give for a number, from rounding and trimming of
 * zeros to values that are not finite.
 */
#include "QuarvelTool/Extensions/NumberFormatter.hpp"

#include <gtest/gtest.h>

#include <limits>

using quarveltool::NumberFormatter;

TEST(NumberFormatter, WritesDensitiesWithAtMostOneFractionDigit) {
    // Ties go to the even digit, judged on the short decimal form: 0.25 gives 0.2, while 0.35
    // gives 0.4 although the stored double lies just below 0.35. Large numbers get neither
    // grouping nor an exponent.
    const std::pair<double, const char*> cases[] = {
        {1, "1"},           {1.5, "1.5"},
        {2.0, "2"},         {4.0 / 3.0, "1.3"},
        {0.5 / 3.0, "0.2"}, {0.25, "0.2"},
        {0.35, "0.4"},      {0.95, "1"},
        {9.96, "10"},       {1234567.0, "1234567"},
        {0.0, "0"},         {-1.25, "-1.2"},
        {1e-7, "0"},        {1e21, "1000000000000000000000"},
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(NumberFormatter::maxOneFractionDecimal.string(number), text) << number;
    }
}

TEST(NumberFormatter, WritesScalesWithOneToThreeFractionDigits) {
    // Zeros are trimmed after rounding, but one digit stays: 1.9999 rounds to 2.000 and is written
    // 2.0, and 0.0005 is a tie that goes to the even 0.000, written 0.0.
    const std::pair<double, const char*> cases[] = {
        {1, "1.0"},      {2.0 / 3.0, "0.667"}, {0.5, "0.5"},    {1.0 / 3.0, "0.333"},
        {0.0005, "0.0"}, {0.0015, "0.002"},    {1.9999, "2.0"}, {12.25, "12.25"},
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(NumberFormatter::minOneFractionMaxThreeFractionDecimal.string(number), text) << number;
    }
}

TEST(NumberFormatter, NamesNumbersThatAreNotFinite) {
    EXPECT_EQ(NumberFormatter::maxOneFractionDecimal.string(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(NumberFormatter::maxOneFractionDecimal.string(std::numeric_limits<double>::infinity()), "∞");
    EXPECT_EQ(NumberFormatter::maxOneFractionDecimal.string(-std::numeric_limits<double>::infinity()), "-∞");
}
