#pragma once

#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <cstdint>
#include <string_view>

namespace QuarvelKit {

// A Sketch character range {"location", "length"} in UTF-16 code units.
struct Range {
    std::int64_t location = 0;
    std::int64_t length = 0;

    struct CodingKeys {
        static constexpr std::string_view location = "location", length = "length";
    };

    static Range decode(const platform::json::Decoder& decoder);
    platform::Range range() const { return {location, length}; }
};

} // namespace QuarvelKit
