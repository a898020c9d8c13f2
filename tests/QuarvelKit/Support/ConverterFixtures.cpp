/*
 * Builds single layers and style parts as JSON text and decodes them directly into model layers,
 * with no document on disk. The pieces nest: a color goes into a fill, fills go into a style
 * member, and that member goes into a layer. Texts passed as members start with a comma, because
 * they are appended straight after existing ones.
 */
#include "QuarvelKit/Support/ConverterFixtures.hpp"

#include "Platform/Json/Reader.hpp"

#include <fmt/format.h>

namespace QuarvelKitTests {

// The defaults are written unconditionally, so the members should add keys and not repeat the
// name, flags or frame given here.
std::string layerJson(std::string_view identifier, std::string_view layerClass, std::string_view members) {
    return fmt::format(R"({{"_class": "{}", "do_objectID": "{}", "name": "{}", "isVisible": true,
        "isFlippedHorizontal": false, "isFlippedVertical": false,
        "frame": {{"x": 0, "y": 0, "width": 10, "height": 10}}{}}})",
                       layerClass, identifier, identifier, members);
}

std::string groupJson(std::string_view identifier, std::string_view layers, std::string_view members) {
    return layerJson(identifier, "group", fmt::format(R"(, "layers": [{}]{})", layers, members));
}

std::string symbolMasterJson(std::string_view identifier, std::string_view symbolIdentifier, std::string_view layers,
                             std::string_view members) {
    return layerJson(identifier, "symbolMaster",
                     fmt::format(R"(, "symbolID": "{}", "includeBackgroundColorInExport": false, "layers": [{}]{})",
                                 symbolIdentifier, layers, members));
}

std::string colorJson(double red, double green, double blue, double alpha, std::string_view swatchIdentifier) {
    // An empty swatch identifier leaves the key out instead of writing an empty value.
    auto swatch = swatchIdentifier.empty() ? std::string() : fmt::format(R"(, "swatchID": "{}")", swatchIdentifier);
    return fmt::format(R"({{"_class": "color", "red": {}, "green": {}, "blue": {}, "alpha": {}{}}})", red, green, blue,
                       alpha, swatch);
}

std::string fillJson(std::string_view color, bool isEnabled, double opacity, std::optional<int> layeringType) {
    // Tests for presence, not for the number, so a layering type of 0 is still written.
    auto layering = layeringType ? fmt::format(R"(, "layeringType": {})", *layeringType) : std::string();
    return fmt::format(R"({{"_class": "fill", "isEnabled": {}, "fillType": 0, "color": {},
        "contextSettings": {{"opacity": {}, "blendMode": 0}}{}}})",
                       isEnabled, color, opacity, layering);
}

// The result begins with a comma and can be passed directly as a layer's members. The members
// given here land inside the style, after its context settings.
std::string styleMember(double opacity, std::string_view members) {
    return fmt::format(R"(, "style": {{"_class": "style", "contextSettings": {{"opacity": {}, "blendMode": 0}}{}}})",
                       opacity, members);
}

QuarvelKit::Layer decodeLayer(const std::string& json) {
    return platform::json::decodeText<QuarvelKit::Layer>(json);
}

std::shared_ptr<const QuarvelKit::Layer> sharedLayer(const std::string& json) {
    return std::make_shared<const QuarvelKit::Layer>(decodeLayer(json));
}

} // namespace QuarvelKitTests
