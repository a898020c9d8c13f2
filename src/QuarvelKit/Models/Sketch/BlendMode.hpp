/*
 * Lists the blend modes and ties each to the integer that stands for it in JSON. Decoding goes
 * through the table below, so a mode missing there has no stored form even if the enum declares
 * it. Both run in the same order, from 0 to 22: a stored 5 is screen.
 */
#pragma once

#include "Platform/Json/Coding.hpp"

namespace QuarvelKit {

// Sketch's blend mode, stored as its integer. The design model's blend mode lists the same modes first, in the
// same order.
enum class BlendMode {
    // The values follow from position, so a mode inserted in the middle shifts all that come after
    // it and breaks the order shared with the design model.
    normal,
    darken,
    multiply,
    colorBurn,
    lighten,
    screen,
    colorDodge,
    overlay,
    softLight,
    hardLight,
    difference,
    exclusion,
    hue,
    saturation,
    color,
    luminosity,
    // From here on the modes are Porter-Duff compositing operators, which use alpha to decide what
    // remains of source and destination.
    sourceIn,
    sourceOut,
    sourceAtop,
    destinationOver,
    destinationIn,
    destionationOut,
    destionationAtop,
};

} // namespace QuarvelKit

// Stands outside QuarvelKit because a specialization must be declared in a namespace that encloses
// its template.
template <>
inline constexpr auto
    platform::json::rawValues<QuarvelKit::BlendMode> = platform::json::integerRawValues<QuarvelKit::BlendMode>({
        {QuarvelKit::BlendMode::normal, 0},
        {QuarvelKit::BlendMode::darken, 1},
        {QuarvelKit::BlendMode::multiply, 2},
        {QuarvelKit::BlendMode::colorBurn, 3},
        {QuarvelKit::BlendMode::lighten, 4},
        {QuarvelKit::BlendMode::screen, 5},
        {QuarvelKit::BlendMode::colorDodge, 6},
        {QuarvelKit::BlendMode::overlay, 7},
        {QuarvelKit::BlendMode::softLight, 8},
        {QuarvelKit::BlendMode::hardLight, 9},
        {QuarvelKit::BlendMode::difference, 10},
        {QuarvelKit::BlendMode::exclusion, 11},
        {QuarvelKit::BlendMode::hue, 12},
        {QuarvelKit::BlendMode::saturation, 13},
        {QuarvelKit::BlendMode::color, 14},
        {QuarvelKit::BlendMode::luminosity, 15},
        {QuarvelKit::BlendMode::sourceIn, 16},
        {QuarvelKit::BlendMode::sourceOut, 17},
        {QuarvelKit::BlendMode::sourceAtop, 18},
        {QuarvelKit::BlendMode::destinationOver, 19},
        {QuarvelKit::BlendMode::destinationIn, 20},
        {QuarvelKit::BlendMode::destionationOut, 21},
        {QuarvelKit::BlendMode::destionationAtop, 22},
    });
