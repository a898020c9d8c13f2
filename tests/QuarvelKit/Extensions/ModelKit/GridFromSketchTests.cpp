/*
 * Decodes Sketch layout settings from JSON, turns them into a grid with makeGrid and compares the
 * grid's encoded text. The two draw flags decide which halves of the grid appear, whatever the
 * layout's own enabled switch says. The cases share their measures, so differences in the text
 * come from the flags alone.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Extensions/ModelKit/GridFromSketch.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string layout(bool isEnabled, bool drawsColumns, bool drawsRows) {
    return std::string(R"({"isEnabled": )") + (isEnabled ? "1" : "0") + R"(, "drawVertical": )" +
           (drawsColumns ? "1" : "0") + R"(, "numberOfColumns": 12, "columnWidth": 60, "gutterWidth": 20,
        "guttersOutside": 1, "totalWidth": 1000, "drawHorizontal": )" +
           (drawsRows ? "1" : "0") + R"(, "gutterHeight": 8, "rowHeightMultiplication": 3, "horizontalOffset": 10})";
}

TEST(GridFromSketch, MapsTheRowsAndColumnsDrawn) {
    struct Case {
        const char* name;
        std::string layout;
        const char* grid;
    };
    // The row height is the gutter height times the multiplier, 8 * 3 = 24, and the horizontal
    // offset is the layout's 10 plus the 5 passed to makeGrid. With neither rows nor columns drawn
    // there is no grid at all.
    const Case cases[] = {
        {"rows and columns", layout(true, true, true),
         R"({"horizontal":{"rowHeight":24,"gutterHeight":8},"horizontalOffset":15,)"
         R"("vertical":{"columnWidth":60,"numberOfCols":12,"gutterWidth":20,"guttersOnOutside":true},)"
         R"("verticalOffset":0})"},
        {"columns only, switched off in Sketch", layout(false, true, false),
         R"({"horizontalOffset":15,"vertical":{"columnWidth":60,"numberOfCols":12,"gutterWidth":20,)"
         R"("guttersOnOutside":true},"verticalOffset":0})"},
        {"rows only", layout(true, false, true),
         R"({"horizontal":{"rowHeight":24,"gutterHeight":8},"horizontalOffset":15,"verticalOffset":0})"},
        {"neither", layout(true, false, false), "none"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto grid = QuarvelKit::makeGrid(platform::json::decodeText<QuarvelKit::Layout>(testCase.layout), 5, {});
        EXPECT_EQ(grid ? platform::json::encodeToText(grid) : "none", testCase.grid);
    }
}

} // namespace
