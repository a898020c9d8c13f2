/*
 * Holds a layer's blur settings and the table of integers, 0 to 3, that name its kind in JSON.
 */
#pragma once

#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string_view>

namespace QuarvelKit {

// The blur of a Sketch layer style.
struct Blur {
    enum class Kind { gaussian, motion, zoom, background };

    bool isEnabled = false;
    double radius = 0;
    // Empty when "type" is missing or is none of the integers in the table, so an unknown kind
    // does not cost the blur its radius.
    std::optional<Kind> kind;

    struct CodingKeys {
        static constexpr std::string_view isEnabled = "isEnabled", radius = "radius", kind = "type";
    };

    static Blur decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit

template <>
inline constexpr auto
    platform::json::rawValues<QuarvelKit::Blur::Kind> = platform::json::integerRawValues<QuarvelKit::Blur::Kind>({
        {QuarvelKit::Blur::Kind::gaussian, 0},
        {QuarvelKit::Blur::Kind::motion, 1},
        {QuarvelKit::Blur::Kind::zoom, 2},
        {QuarvelKit::Blur::Kind::background, 3},
    });
