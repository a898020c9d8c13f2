#pragma once

#include "QuarvelKit/Models/Sketch/Document.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace QuarvelKitTests {

// The JSON of a visible layer of the class at (0, 0, 10, 10), followed by `members`, each with a leading comma.
std::string layerJson(std::string_view identifier, std::string_view layerClass, std::string_view members = "");
// A group or symbol master holding the layers, whose JSON objects are separated by commas.
std::string groupJson(std::string_view identifier, std::string_view layers, std::string_view members = "");
std::string symbolMasterJson(std::string_view identifier, std::string_view symbolIdentifier,
                             std::string_view layers = "", std::string_view members = "");

std::string colorJson(double red, double green, double blue, double alpha, std::string_view swatchIdentifier = "");
// A solid fill of the colour; no layering type is written when `layeringType` is absent (0 default, 1 tint).
std::string fillJson(std::string_view color, bool isEnabled = true, double opacity = 1,
                     std::optional<int> layeringType = std::nullopt);
// A "style" member with the opacity and the other style members given.
std::string styleMember(double opacity, std::string_view members = "");

QuarvelKit::Layer decodeLayer(const std::string& json);
std::shared_ptr<const QuarvelKit::Layer> sharedLayer(const std::string& json);

} // namespace QuarvelKitTests
