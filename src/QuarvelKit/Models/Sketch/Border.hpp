#pragma once

#include "Platform/Json/Coding.hpp"
#include "QuarvelKit/Models/Sketch/Fill.hpp"

#include <string_view>

namespace QuarvelKit {

// One border of a Sketch layer style: a fill painted along the outline.
struct Border {
    enum class Position { center, inside, outside };

    // The border's paint and enabled state, read from the border object itself.
    Fill fill;
    Position position = Position::center;
    double thickness = 0;

    using CodingKeys = Fill::BorderCodingKeys;

    static Border decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit

template <>
inline constexpr auto platform::json::rawValues<QuarvelKit::Border::Position> =
    platform::json::integerRawValues<QuarvelKit::Border::Position>({
        {QuarvelKit::Border::Position::center, 0},
        {QuarvelKit::Border::Position::inside, 1},
        {QuarvelKit::Border::Position::outside, 2},
    });
