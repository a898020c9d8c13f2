#pragma once

#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <string_view>

namespace QuarvelKit {

// A Sketch point object {"x", "y"}, read into the platform's point.
struct Point {
    double x = 0;
    double y = 0;

    struct CodingKeys {
        static constexpr std::string_view x = "x", y = "y";
    };

    static Point decode(const platform::json::Decoder& decoder);
    platform::Point point() const { return {x, y}; }
};

// Reads the text form "{x, y}" the way the platform's point-from-string function does: the first two numbers
// found, zero where one is missing. Never fails.
platform::Point pointFromString(std::string_view text);

} // namespace QuarvelKit
