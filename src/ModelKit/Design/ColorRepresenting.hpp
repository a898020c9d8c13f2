#pragma once

#include "ModelKit/Extensions/CodingOptions.hpp"
#include "ModelKit/Design/Identifier.hpp"

#include <cmath>
#include <concepts>
#include <memory>
#include <optional>

namespace ModelKit {

class VariableInfo;

// What every colour type of the model shows for comparison: the design colour and the container colour both
// keep these six properties as stored fields, so either may stand on either side of a comparison.
template <class T>
concept ColorRepresenting = requires(const T& color) {
    { color.sourceIdentifier } -> std::convertible_to<const std::optional<Identifier>&>;
    { color.red } -> std::convertible_to<double>;
    { color.green } -> std::convertible_to<double>;
    { color.blue } -> std::convertible_to<double>;
    { color.alpha } -> std::convertible_to<double>;
    { color.variableInfo } -> std::convertible_to<const std::shared_ptr<VariableInfo>&>;
};

// Red, green and blue agree once rounded to whole numbers on the 0 to 255 scale, halves away from zero.
template <ColorRepresenting First, ColorRepresenting Second>
bool isSameOpaque(const First& first, const Second& second) {
    return std::round(first.red) == std::round(second.red) && std::round(first.green) == std::round(second.green) &&
           std::round(first.blue) == std::round(second.blue);
}

// Two colours from the source design file are the same exactly when their source identifiers are; otherwise
// the opaque parts must agree and the alphas lie within the model's tolerance.
template <ColorRepresenting First, ColorRepresenting Second> bool isSame(const First& first, const Second& second) {
    if (first.sourceIdentifier && second.sourceIdentifier) {
        return *first.sourceIdentifier == *second.sourceIdentifier;
    }
    return isSameOpaque(first, second) && isAlmostEqual(first.alpha, second.alpha);
}

} // namespace ModelKit
