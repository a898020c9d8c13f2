/*
 * Lists the blend modes and ties each one to its JSON text. The enumerators carry implicit
 * numbers, while the table at the end pairs them with strings by name, so the JSON does not depend
 * on their order. A new mode needs an entry in both places.
 */
#pragma once

#include "Platform/Json/Coding.hpp"

namespace ModelKit {

// How a layer or a fill blends with what lies below. The first 23 cases follow the order of the Sketch
// document's blend modes, so the converter maps them case by case.
enum class BlendMode {
    // Numbering starts at 0, so sourceIn is 16 and destinationAtop, the 23rd case, is 22.
    // Inserting or moving a case within this group shifts the ones after it and breaks the match
    // with the Sketch order.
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
    sourceIn,
    sourceOut,
    sourceAtop,
    destinationOver,
    destinationIn,
    destinationOut,
    destinationAtop,
    // From here on, values 23 to 33, the cases lie outside the Sketch order.
    dissolve,
    linearBurn,
    linearDodge,
    darkerColor,
    lighterColor,
    vividLight,
    linearLight,
    pinLight,
    hardMix,
    // The JSON string has this same spelling; changing it there would stop existing data with
    // "substract" from matching.
    substract,
    divide,
};

} // namespace ModelKit

// Stands outside ModelKit because a specialization must be declared in a namespace that encloses
// platform::json.
template <>
inline constexpr auto
    platform::json::rawValues<ModelKit::BlendMode> = platform::json::stringRawValues<ModelKit::BlendMode>({
        {ModelKit::BlendMode::normal, "normal"},
        {ModelKit::BlendMode::darken, "darken"},
        {ModelKit::BlendMode::multiply, "multiply"},
        {ModelKit::BlendMode::colorBurn, "color-burn"},
        {ModelKit::BlendMode::lighten, "lighten"},
        {ModelKit::BlendMode::screen, "screen"},
        {ModelKit::BlendMode::colorDodge, "color-dodge"},
        {ModelKit::BlendMode::overlay, "overlay"},
        {ModelKit::BlendMode::softLight, "soft-light"},
        {ModelKit::BlendMode::hardLight, "hard-light"},
        {ModelKit::BlendMode::difference, "difference"},
        {ModelKit::BlendMode::exclusion, "exclusion"},
        {ModelKit::BlendMode::hue, "hue"},
        {ModelKit::BlendMode::saturation, "saturation"},
        {ModelKit::BlendMode::color, "color"},
        {ModelKit::BlendMode::luminosity, "luminosity"},
        {ModelKit::BlendMode::sourceIn, "source-in"},
        {ModelKit::BlendMode::sourceOut, "source-out"},
        {ModelKit::BlendMode::sourceAtop, "source-atop"},
        {ModelKit::BlendMode::destinationOver, "destination-over"},
        {ModelKit::BlendMode::destinationIn, "destination-in"},
        {ModelKit::BlendMode::destinationOut, "destination-out"},
        {ModelKit::BlendMode::destinationAtop, "destination-atop"},
        {ModelKit::BlendMode::dissolve, "dissolve"},
        {ModelKit::BlendMode::linearBurn, "linear-burn"},
        {ModelKit::BlendMode::linearDodge, "linear-dodge"},
        {ModelKit::BlendMode::darkerColor, "darker-color"},
        {ModelKit::BlendMode::lighterColor, "lighter-color"},
        {ModelKit::BlendMode::vividLight, "vivid-light"},
        {ModelKit::BlendMode::linearLight, "linear-light"},
        {ModelKit::BlendMode::pinLight, "pin-light"},
        {ModelKit::BlendMode::hardMix, "hard-mix"},
        {ModelKit::BlendMode::substract, "substract"},
        {ModelKit::BlendMode::divide, "divide"},
    });
