/*
 * Holds a gradient as its kind, two end points and coloured stops, with the JSON keys and raw
 * numbers by which decoding fills them.
 */
#pragma once

#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"
#include "QuarvelKit/Models/Sketch/Color.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace QuarvelKit {

// The gradient of a Sketch gradient fill; its end points are relative to the layer's bounds.
struct Gradient {
    enum class Kind { linear, radial, angular };

    struct Stop {
        double position = 0;
        Color color;

        struct CodingKeys {
            static constexpr std::string_view position = "position", color = "color";
        };

        static Stop decode(const platform::json::Decoder& decoder);
    };

    // Empty when the document's number cannot be read as one of the raw values below, so test it
    // before use.
    std::optional<Kind> kind;
    platform::Point from;
    platform::Point to;
    std::vector<Stop> stops;
    double aspectRatio = 0;

    struct CodingKeys {
        // Keys are matched as spelled here, "elipseLength" included.
        static constexpr std::string_view kind = "gradientType", from = "from", to = "to", stops = "stops",
                                          aspectRatio = "elipseLength";
    };

    static Gradient decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit

// Ties the cases to the numbers in documents: 2 reads as angular, and 3 matches no case.
template <>
inline constexpr auto platform::json::rawValues<QuarvelKit::Gradient::Kind> =
    platform::json::integerRawValues<QuarvelKit::Gradient::Kind>({
        {QuarvelKit::Gradient::Kind::linear, 0},
        {QuarvelKit::Gradient::Kind::radial, 1},
        {QuarvelKit::Gradient::Kind::angular, 2},
    });
