#pragma once

#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string_view>

namespace ModelKit {

// The named densities that JSON may give instead of a numeric density factor.
enum class Density { _1x, _2x, _3x, mdpi, hdpi, xhdpi, xxhdpi, xxxhdpi };

// The density factor of a named density, from the density scale table.
double scaleFactor(Density density);

// Reads the density factor from the number under the first key, or else from the named density under the
// second; never fails, and gives nothing when neither can be read.
std::optional<double> decodeDensityScale(const platform::json::KeyedDecodingContainer& keys,
                                         std::string_view densityScaleKey, std::string_view densityKey);

} // namespace ModelKit

template <>
inline constexpr auto
    platform::json::rawValues<ModelKit::Density> = platform::json::stringRawValues<ModelKit::Density>({
        {ModelKit::Density::_1x, "1x"},
        {ModelKit::Density::_2x, "2x"},
        {ModelKit::Density::_3x, "3x"},
        {ModelKit::Density::mdpi, "mdpi"},
        {ModelKit::Density::hdpi, "hdpi"},
        {ModelKit::Density::xhdpi, "xhdpi"},
        {ModelKit::Density::xxhdpi, "xxhdpi"},
        {ModelKit::Density::xxxhdpi, "xxxhdpi"},
    });
