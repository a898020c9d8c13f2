/*
 * Checks the mapping between Sketch's blend mode numbers and the enum, both through JSON decoding
 * and through the raw value functions.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Models/Sketch/BlendMode.hpp"

#include <gtest/gtest.h>

namespace {

using platform::json::decodeText;
using QuarvelKit::BlendMode;

TEST(BlendModeTests, DecodesEachValueOfTheTable) {
    struct Case {
        const char* text;
        BlendMode mode;
    };
    // Ties numbers to names at both ends of the table and at points between, which the round trip
    // below cannot do.
    const Case cases[] = {
        {"0", BlendMode::normal},           {"2", BlendMode::multiply},         {"14", BlendMode::color},
        {"19", BlendMode::destinationOver}, {"21", BlendMode::destionationOut}, {"22", BlendMode::destionationAtop},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(decodeText<BlendMode>(test.text), test.mode) << test.text;
    }
}

TEST(BlendModeTests, RejectsValuesOutsideTheTable) {
    // 23 is the first number past the end, and true must not pass as 1.
    for (auto text : {"23", "-1", "1.5", "\"normal\"", "true"}) {
        EXPECT_THROW(decodeText<BlendMode>(text), platform::json::DecodingError) << text;
    }
}

TEST(BlendModeTests, RawValuesRunWithoutGap) {
    for (std::int64_t raw = 0; raw <= 22; ++raw) {
        auto mode = platform::json::fromRawValue<BlendMode>(raw);
        // Stops before an empty result would be dereferenced below.
        ASSERT_TRUE(mode) << raw;
        EXPECT_EQ(platform::json::rawValue(*mode), raw);
    }
    EXPECT_FALSE(platform::json::fromRawValue<BlendMode>(std::int64_t{23}));
    EXPECT_FALSE(platform::json::fromRawValue<BlendMode>(std::int64_t{-1}));
}

} // namespace
