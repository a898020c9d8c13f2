// A shape whose path lies among its layer's own members takes the path's corner radii from the vertices the layer
// read, instead of reading each point again. These tests hold that shortcut to the path's own read of the same JSON.

#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Extensions/Foundation/Children.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using QuarvelKit::Layer;
using Kind = QuarvelKit::Layer::Kind;

namespace {

// A shape layer of the class with the required layer members and the given ones, which come first so that the
// members of the path lie before, between and after the layer's own.
std::string shapeLayer(const std::string& layerClass, const std::string& members) {
    return "{" + members + R"(, "_class": ")" + layerClass + R"(", "do_objectID": "L1",
        "frame": {"x": 1, "y": 2, "width": 30, "height": 40}, "isVisible": 1, "isFlippedHorizontal": 0,
        "isFlippedVertical": 0})";
}

// The path as the path type reads it from the same object on its own; nothing where that read fails.
std::optional<Layer::Path> plainRead(const std::string& json) {
    try {
        return platform::json::decodeText<Layer::Path>(json);
    } catch (const platform::json::DecodingError&) {
        return std::nullopt;
    }
}

// The path of a layer's kind; nothing where the layer has no kind. Every shape class reads as a shape.
std::optional<Layer::Path> shapePath(const Layer& layer) {
    if (!layer.kind) {
        return std::nullopt;
    }
    const auto* shape = layer.kind->as<Kind::Shape>();
    return shape ? std::optional<Layer::Path>(shape->path) : std::nullopt;
}

// Every way a layer is read with its vertices: on its own, without sublayers, shared, and as an element of a
// lenient list of layers.
using LayerRead = std::function<std::shared_ptr<const Layer>(const std::string& json)>;

std::shared_ptr<const Layer> readFromText(const std::string& json,
                                          const std::function<Layer(const platform::json::Decoder&)>& read) {
    platform::json::Reader reader;
    platform::json::CodingContext context;
    return std::make_shared<const Layer>(read(reader.parse(json, context)));
}

const std::pair<const char*, LayerRead> layerReads[] = {
    {"decode", [](const std::string& json) { return readFromText(json, Layer::decode); }},
    {"decodeWithoutSublayers",
     [](const std::string& json) { return readFromText(json, Layer::decodeWithoutSublayers); }},
    {"decodeShared",
     [](const std::string& json) {
         platform::json::Reader reader;
         platform::json::CodingContext context;
         return Layer::decodeShared(reader.parse(json, context));
     }},
    {"sublayer",
     [](const std::string& json) -> std::shared_ptr<const Layer> {
         platform::json::Reader reader;
         platform::json::CodingContext context;
         auto page = reader.parse(R"({"layers": [)" + json + "]}", context);
         auto layers =
             QuarvelKit::children<std::shared_ptr<const Layer>>(page.container().nestedUnkeyedContainer("layers"));
         if (layers.empty()) {
             throw platform::json::DecodingError(platform::json::DecodingError::Kind::dataCorrupted, {},
                                                 "the sublayer was passed over");
         }
         return layers.front();
     }},
};

// Points as the editor writes them: a curve point with its handles, a corner, a rounded corner.
constexpr auto curvePoint = R"({"_class": "curvePoint", "cornerRadius": 0, "curveFrom": "{0.5, 0}",
    "curveMode": 4, "curveTo": "{0, 0.5}", "hasCurveFrom": true, "hasCurveTo": true, "point": "{0, 0}"})";
constexpr auto cornerPoint = R"({"_class": "curvePoint", "cornerRadius": 0, "curveFrom": "{1, 0}", "curveMode": 1,
    "curveTo": "{1, 0}", "hasCurveFrom": false, "hasCurveTo": false, "point": "{1, 0}"})";
constexpr auto roundedPoint = R"({"_class": "curvePoint", "cornerRadius": 6.5, "curveFrom": "{1, 1}",
    "curveMode": 1, "curveTo": "{1, 1}", "hasCurveFrom": false, "hasCurveTo": false, "point": "{1, 1}"})";

std::string pointList(const std::vector<std::string>& points) {
    std::string list = "[";
    for (const auto& point : points) {
        list += (list.size() > 1 ? ", " : "") + point;
    }
    return list + "]";
}

// Many points, with radii of every size a double holds.
std::string manyPoints() {
    std::vector<std::string> points;
    for (int index = 0; index < 500; ++index) {
        points.push_back(R"({"cornerRadius": )" + std::to_string(index % 7 == 0 ? 0.0 : index * 0.37) + "}");
    }
    points.push_back(R"({"cornerRadius": 1.7976931348623157e308})");
    points.push_back(R"({"cornerRadius": 5e-324})");
    points.push_back(R"({"cornerRadius": -4})");
    points.push_back(R"({"cornerRadius": 12345678901234567890123})");
    return pointList(points);
}

struct ShapeCase {
    // The path's members within the layer.
    std::string members;
    // Whether the layer itself reads: it reads its vertices strictly, so a point without a readable corner radius
    // rejects the whole layer, and no path is read from it at all.
    bool layerReads;
};

const std::vector<ShapeCase>& shapeCases() {
    static const std::vector<ShapeCase> cases = {
        // Curves with and without corner radii.
        {R"("isClosed": true, "points": )" + pointList({curvePoint, cornerPoint, roundedPoint}), true},
        {R"("isClosed": false, "points": )" + pointList({curvePoint, curvePoint}), true},
        {R"("points": )" + pointList({roundedPoint, cornerPoint}) + R"(, "isClosed": 1)", true},
        {R"("isClosed": 1, "points": [{"cornerRadius": 4}, {"cornerRadius": 0}, {"cornerRadius": 2.5}])", true},
        {R"("isClosed": true, "points": )" + manyPoints(), true},
        // Missing, empty and null points.
        {R"("isClosed": true)", true},
        {R"("isClosed": false, "points": [])", true},
        {R"("isClosed": true, "points": null)", true},
        // Flags the lenient flag read takes, or refuses so that the nested path is read.
        {R"("isClosed": 0, "points": [{"cornerRadius": 3}])", true},
        {R"("isClosed": 2, "points": [{"cornerRadius": 3}])", true},
        {R"("isClosed": 1.0, "points": [{"cornerRadius": 3}])", true},
        {R"("isClosed": 1.5, "points": [{"cornerRadius": 3}], "path": {"isClosed": 1, "points": []})", true},
        {R"("isClosed": "1", "points": [{"cornerRadius": 4}],)"
         R"( "path": {"isClosed": 0, "points": [{"cornerRadius": 9}]})",
         true},
        {R"("isClosed": null, "points": [{"cornerRadius": 4}], "path": {"isClosed": true, "points": [7, {}]})", true},
        {R"("path": {"isClosed": true, "points": [{"cornerRadius": 2}, {"cornerRadius": "2"}]})", true},
        // An outer path with a nested one too: the outer members are the path.
        {R"("isClosed": 1, "points": [{"cornerRadius": 1}], "path": {"isClosed": 0, "points": [{"cornerRadius": 9}]})",
         true},
        {R"("path": {"isClosed": 0, "points": [{"cornerRadius": 9}]}, "points": [{"cornerRadius": 1}], "isClosed": 1)",
         true},
        // Odd members: repeated keys, points with members of their own, flags and points named twice.
        {R"("isClosed": 1, "points": [{"cornerRadius": 1, "cornerRadius": 7}])", true},
        {R"("isClosed": 1, "points": [{"cornerRadius": 2, "points": [{"cornerRadius": 5}], "isClosed": 0}])", true},
        {R"("isClosed": 0, "points": [{"cornerRadius": 2}], "isClosed": 1)", true},
        {R"("isClosed": 1, "points": [{"cornerRadius": 2}], "points": [{"cornerRadius": 8}, {"cornerRadius": 8}])",
         true},
        // No path at all: the layer keeps no kind, as the path's own read fails.
        {R"("points": [{"cornerRadius": 4}])", true},
        {R"("isClosed": "yes", "points": [{"cornerRadius": 4}], "path": {"isClosed": "no"})", true},
        {R"("isClosed": "yes", "path": 3)", true},
        // Points the path's own read passes over or defaults, which the layer's vertices refuse.
        {R"("isClosed": 1, "points": [{}])", false},
        {R"("isClosed": 1, "points": [{"cornerRadius": null}])", false},
        {R"("isClosed": 1, "points": [{"cornerRadius": "4"}, {"cornerRadius": 8}])", false},
        {R"("isClosed": 1, "points": [7])", false},
        {R"("isClosed": 1, "points": [{"cornerRadius": 1e400}])", false},
        {R"("isClosed": 1, "points": {})", false},
    };
    return cases;
}

} // namespace

// The path a shape takes from its layer's vertices is the path the path type reads from the same object on its own,
// for every shape class and every way a layer is read.
TEST(ShapePathRead, WithinItsLayerGivesWhatThePathsOwnReadGives) {
    const char* const shapeClasses[] = {"rectangle", "oval", "star", "polygon", "triangle", "shapePath"};
    std::size_t index = 0;
    for (const auto& shapeCase : shapeCases()) {
        auto json = shapeLayer(shapeClasses[index++ % std::size(shapeClasses)], shapeCase.members);
        auto expected = plainRead(json);
        for (const auto& [readName, read] : layerReads) {
            SCOPED_TRACE(std::string(readName) + ": " + shapeCase.members.substr(0, 200));
            std::shared_ptr<const Layer> layer;
            try {
                layer = read(json);
            } catch (const platform::Error&) {
            }
            ASSERT_EQ(layer != nullptr, shapeCase.layerReads);
            if (layer) {
                EXPECT_EQ(shapePath(*layer), expected);
            }
        }
    }
}
