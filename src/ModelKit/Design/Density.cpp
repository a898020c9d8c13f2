/*
 * Turns named densities into factors and reads a factor from JSON that gives a number or a name.
 */
#include "ModelKit/Design/Density.hpp"

namespace ModelKit {

double scaleFactor(Density density) {
    switch (density) {
    case Density::_1x:
    case Density::mdpi:
        return 1;
    case Density::hdpi:
        return 1.5;
    case Density::_2x:
    case Density::xhdpi:
        return 2;
    case Density::_3x:
    case Density::xxhdpi:
        return 3;
    case Density::xxxhdpi:
        return 4;
    }
    return 1;
}

std::optional<double> decodeDensityScale(const platform::json::KeyedDecodingContainer& keys,
                                         std::string_view densityScaleKey, std::string_view densityKey) {
    // Presence decides, not the value: 1.5 beside "xxhdpi" gives 1.5, and a 0 is returned as well
    // without a look at the name.
    if (auto densityScale = keys.decodeLeniently<double>(densityScaleKey)) {
        return densityScale;
    }
    if (auto density = keys.decodeLeniently<Density>(densityKey)) {
        return scaleFactor(*density);
    }
    return std::nullopt;
}

} // namespace ModelKit
