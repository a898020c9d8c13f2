#pragma once

#include "Platform/Json/Coding.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace QuarvelKit {

// The JSON form of a font descriptor in a Sketch text attribute.
struct Font {
    std::string name;
    double size = 0;
    // Variable-font axis values by axis tag (the four tag characters as a big-endian number).
    std::optional<std::map<std::uint32_t, double>> variationSettings;

    struct CodingKeys {
        static constexpr std::string_view attributes = "attributes", family = "family";
    };
    struct AttributesCodingKeys {
        static constexpr std::string_view name = "name", systemName = "NSFontNameAttribute", size = "size",
                                          systemSize = "NSFontSizeAttribute", variationSettings = "variation";
    };

    static Font decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit
