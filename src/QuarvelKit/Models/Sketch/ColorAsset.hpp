#pragma once

#include "QuarvelKit/Models/Sketch/Color.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace QuarvelKit {

// One of the document's colour assets, the named colours of documents older than swatches.
struct ColorAsset {
    std::optional<std::string> name;
    Color color;

    struct CodingKeys {
        static constexpr std::string_view name = "name", color = "color";
    };

    static ColorAsset decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit
