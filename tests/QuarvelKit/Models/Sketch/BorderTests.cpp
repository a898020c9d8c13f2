/*
 * Checks the decoding of a border, which has a position and a thickness of its own and reads its
 * fill from the same JSON object.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Models/Sketch/Border.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::json::decodeText;
using QuarvelKit::Border;

TEST(BorderTests, ReadsPositionThicknessAndItsFill) {
    // The enabled flag, fill type, colour and opacity stand beside position and thickness, not in
    // a nested object, yet end up in border.fill.
    auto border = decodeText<Border>(R"({"isEnabled": 0, "position": 1, "thickness": 2.5, "fillType": 0,
        "color": {"red": 0, "green": 0, "blue": 1, "alpha": 1}, "contextSettings": {"opacity": 0.5}})");
    EXPECT_EQ(border.position, Border::Position::inside);
    EXPECT_EQ(border.thickness, 2.5);
    EXPECT_FALSE(border.fill.isEnabled);
    EXPECT_EQ(border.fill.opacity, 0.5);
    // The kind is tested first, since color() may only be called on a kind that exists; the next
    // line then relies on both.
    ASSERT_TRUE(border.fill.kind && border.fill.kind->color());
    EXPECT_EQ(border.fill.kind->color()->blue, 1);
}

TEST(BorderTests, ReadsEachPosition) {
    const std::pair<const char*, Border::Position> cases[] = {
        {"0", Border::Position::center}, {"1", Border::Position::inside}, {"2", Border::Position::outside}};
    for (const auto& [raw, position] : cases) {
        auto text = std::string(R"({"isEnabled": 1, "thickness": 1, "position": )") + raw + "}";
        EXPECT_EQ(decodeText<Border>(text).position, position) << raw;
    }
}

TEST(BorderTests, RejectsMissingOrMalformedRequiredMembers) {
    // Position 3 is one past the last valid value. The final case lacks only isEnabled, which
    // belongs to the fill, so a failure there fails the whole border.
    const char* cases[] = {
        R"({"isEnabled": 1, "thickness": 1, "position": 3})",
        R"({"isEnabled": 1, "thickness": 1})",
        R"({"isEnabled": 1, "position": 0})",
        R"({"isEnabled": 1, "position": 0, "thickness": "1"})",
        R"({"position": 0, "thickness": 1})",
    };
    for (auto text : cases) {
        EXPECT_THROW(decodeText<Border>(text), platform::json::DecodingError) << text;
    }
}

} // namespace
