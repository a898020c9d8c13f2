#pragma once

#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <string_view>

namespace QuarvelKit {

// A Sketch rectangle object {"x", "y", "width", "height"}; a negative size is kept.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    struct CodingKeys {
        static constexpr std::string_view x = "x", y = "y", width = "width", height = "height";
    };

    static Rect decode(const platform::json::Decoder& decoder);
    platform::Rect rect() const { return platform::Rect::make(x, y, width, height); }
};

} // namespace QuarvelKit
