#pragma once

#include "Platform/Json/Coding.hpp"
#include "QuarvelKit/Models/Sketch/Color.hpp"
#include "QuarvelKit/Models/Sketch/Layout.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace QuarvelKit {

struct Layer;

// Whether a read takes in a layer's sublayers or only checks that their list is an array.
enum class SublayerReading { all, none };

// What an artboard or a symbol master has beyond an ordinary layer, read from its own layer object.
struct ArtboardProperties {
    std::vector<std::shared_ptr<const Layer>> layers;
    bool exportsBackgroundColor = false;
    // Read only when the background colour is exported.
    std::optional<Color> backgroundColor;
    // Empty also when the grid cannot be read: a broken grid must not cost the artboard its layers.
    std::shared_ptr<const Layout> layout;
    double horizontalOffset = 0;

    struct CodingKeys {
        static constexpr std::string_view layers = "layers", backgroundColor = "backgroundColor",
                                          exportsBackgroundColor = "includeBackgroundColorInExport", layout = "layout",
                                          horizontalRulerData = "horizontalRulerData";
    };
    struct HorizontalRulerDataCodingKeys {
        static constexpr std::string_view base = "base";
    };

    // The artboard's members, found by the walk that reads the rest of its layer object.
    struct Members {
        platform::json::Found layers, exportsBackgroundColor, backgroundColor, layout, horizontalRulerData;
    };

    static ArtboardProperties decode(const platform::json::KeyedDecodingContainer& keys, const Members& members,
                                     SublayerReading sublayers);
    // Finds the members in the object itself.
    static ArtboardProperties decode(const platform::json::Decoder& decoder);
    // No layers, background or grid, shared.
    static const std::shared_ptr<const ArtboardProperties>& none();
};

} // namespace QuarvelKit
