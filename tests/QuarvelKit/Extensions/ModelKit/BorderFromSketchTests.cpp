/*
 * Decodes a Sketch style from JSON, maps its borders with makeBorder and compares the resulting
 * JSON text. Every test goes through mappedBorders, which hands each border the dash pattern and
 * join of the whole style, because Sketch keeps those beside the borders and not in them. The
 * comparison is on exact text, so the order of the members counts as well as their values.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Extensions/ModelKit/BorderFromSketch.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using QuarvelKit::QuarvelOptions;

const std::string red = R"("color": {"red": 1, "green": 0, "blue": 0, "alpha": 1})";

// The borders of a style with the given members, each mapped with the style's dash pattern and join, as JSON.
std::string mappedBorders(const std::string& styleMembers, QuarvelOptions options = QuarvelOptions::roundColors) {
    auto style = platform::json::decodeText<QuarvelKit::Style>("{" + styleMembers + "}");
    std::string text;
    for (const auto& border : style.borders) {
        auto mapped = QuarvelKit::makeBorder(border, style.dashPattern, style.join, options);
        // A border that maps to nothing leaves the word "none", so it still shows in the result
        // and keeps its place between the others.
        text += (text.empty() ? "" : ",") + (mapped ? platform::json::encodeToText(mapped) : std::string("none"));
    }
    return text;
}

TEST(BorderFromSketch, MapsPositionThicknessPaintDashAndJoin) {
    // The first border has its own opacity and blend mode; the second has no contextSettings and
    // gets opacity 1 and "normal". Position 1 is inside and 2 is outside. The one borderOptions
    // object gives both borders dash 4, gap 2 and a round join.
    auto borders = mappedBorders(R"("borders": [
        {"isEnabled": 1, "fillType": 0, )" +
                                 red + R"(, "position": 1, "thickness": 2,
         "contextSettings": {"opacity": 0.5, "blendMode": 2}},
        {"isEnabled": 1, "fillType": 0, )" +
                                 red + R"(, "position": 2, "thickness": 3}],
        "borderOptions": {"dashPattern": [4, 2], "lineJoinStyle": 2})");
    EXPECT_EQ(borders, R"({"position":"inside","thickness":2,"fillType":"color","color":{"r":255,"g":0,"b":0,"a":1},)"
                       R"("opacity":0.5,"blendMode":"multiply","dashPattern":{"dash":4,"gap":2},"join":"round"},)"
                       R"({"position":"outside","thickness":3,"fillType":"color","color":{"r":255,"g":0,"b":0,"a":1},)"
                       R"("opacity":1,"blendMode":"normal","dashPattern":{"dash":4,"gap":2},"join":"round"})");
}

TEST(BorderFromSketch, LeavesOutBordersThatPaintNothing) {
    struct Case {
        const char* name;
        std::string border;
    };
    // Each border is left out for a different reason: it is switched off, its layeringType is 1,
    // or its fillType is 4 or 5.
    const Case cases[] = {
        {"disabled", R"({"isEnabled": 0, "fillType": 0, )" + red + R"(, "position": 0, "thickness": 4})"},
        {"tint", R"({"isEnabled": 1, "fillType": 0, )" + red +
                     R"(, "position": 0, "thickness": 1, "contextSettings": {}, "layeringType": 1})"},
        {"pattern", R"({"isEnabled": 1, "fillType": 4, "position": 0, "thickness": 1})"},
        {"noise", R"({"isEnabled": 1, "fillType": 5, "position": 0, "thickness": 1})"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Expecting "none" and not an empty text also proves that the border was decoded and
        // reached makeBorder.
        EXPECT_EQ(mappedBorders(R"("borders": [)" + testCase.border + "]"), "none");
    }
}

TEST(BorderFromSketch, DefaultLayeringPassesAndCapIsMapped) {
    // An empty contextSettings object differs from an absent one: opacity still becomes 1, but no
    // blendMode is written. A dash pattern of one number uses it for the gap too, so [3] gives
    // dash 3 and gap 3.
    auto borders = mappedBorders(R"("borders": [{"isEnabled": 1, "fillType": 0, )" + red +
                                 R"(, "position": 0, "thickness": 1, "contextSettings": {}, "layeringType": 0}],
        "borderOptions": {"dashPattern": [3], "lineCapStyle": 2, "lineJoinStyle": 1})");
    EXPECT_EQ(borders, R"({"position":"center","thickness":1,"fillType":"color","color":{"r":255,"g":0,"b":0,"a":1},)"
                       R"("opacity":1,"dashPattern":{"dash":3,"gap":3,"cap":"square"},"join":"bevel"})");
}

TEST(BorderFromSketch, KeepsTheStopsOfAGradientInOrder) {
    // The end points arrive as text such as "{0.5, 0}" and leave as x and y numbers. The key
    // elipseLength is spelled as the decoder expects it, and its 0.25 comes out as aspectRatio.
    // The stops carry three different colours, so a changed order would alter the text.
    auto borders = mappedBorders(R"("borders": [{"isEnabled": 1, "fillType": 1, "position": 0, "thickness": 1,
        "gradient": {"gradientType": 2, "from": "{0.5, 0}", "to": "{0.5, 1}", "elipseLength": 0.25, "stops": [
            {"position": 0, "color": {"red": 1, "green": 0, "blue": 0, "alpha": 1}},
            {"position": 0.5, "color": {"red": 0, "green": 1, "blue": 0, "alpha": 1}},
            {"position": 1, "color": {"red": 0, "green": 0, "blue": 1, "alpha": 0.5}}]}}])",
                                 {});
    EXPECT_EQ(borders, R"({"position":"center","thickness":1,"fillType":"gradient","gradient":{"type":"angular",)"
                       R"("from":{"x":0.5,"y":0},"to":{"x":0.5,"y":1},"colorStops":[)"
                       R"({"position":0,"color":{"r":255,"g":0,"b":0,"a":1}},)"
                       R"({"position":0.5,"color":{"r":0,"g":255,"b":0,"a":1}},)"
                       R"({"position":1,"color":{"r":0,"g":0,"b":255,"a":0.5}}],"aspectRatio":0.25},"opacity":1,)"
                       R"("blendMode":"normal"})");
}

} // namespace
