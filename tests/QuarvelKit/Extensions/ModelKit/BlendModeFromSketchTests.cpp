/*
 * Decodes the integers 0 to 22 one by one as Sketch blend modes, converts each with makeBlendMode
 * and compares the raw text of the result with a table.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Extensions/ModelKit/BlendModeFromSketch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Every Sketch blend mode, by its stored integer, and the design model's JSON text of the mode it becomes.
TEST(BlendModeFromSketch, MapsEveryModeToTheSameMode) {
    // The position in the table is the stored integer, so "multiply" must stay at 2 and
    // "color-dodge" at 6; an entry put in the middle would shift all that follow.
    constexpr std::string_view expected[] = {
        "normal",      "darken",           "multiply",       "color-burn",      "lighten",         "screen",
        "color-dodge", "overlay",          "soft-light",     "hard-light",      "difference",      "exclusion",
        "hue",         "saturation",       "color",          "luminosity",      "source-in",       "source-out",
        "source-atop", "destination-over", "destination-in", "destination-out", "destination-atop"};
    for (std::size_t stored = 0; stored < std::size(expected); ++stored) {
        auto sketchMode = platform::json::decodeText<QuarvelKit::BlendMode>(std::to_string(stored));
        auto mode = QuarvelKit::makeBlendMode(sketchMode, {});
        EXPECT_EQ(platform::json::rawValue(mode), expected[stored]) << stored;
    }
}

} // namespace
