/*
 * Holds a shadow's offset, blur radius, spread and colour beside its kind, all read by decode from
 * one JSON object.
 */
#pragma once

#include "Platform/Json/Coding.hpp"
#include "QuarvelKit/Models/Sketch/Color.hpp"

#include <string_view>

namespace QuarvelKit {

// One outer or inner shadow of a Sketch layer style.
struct Shadow {
    enum class Kind { inner, outer };

    // Worked out from two members, className and isInnerShadow, neither of which is kept as a
    // field.
    Kind kind = Kind::outer;
    bool isEnabled = false;
    // The horizontal offset, stored as offsetX; y is the vertical one.
    double x = 0;
    double y = 0;
    double blurRadius = 0;
    double spread = 0;
    Color color;

    struct CodingKeys {
        static constexpr std::string_view isEnabled = "isEnabled", x = "offsetX", y = "offsetY",
                                          blurRadius = "blurRadius", spread = "spread", color = "color",
                                          className = "_class", isInnerShadow = "isInnerShadow";
    };

    static Shadow decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit
