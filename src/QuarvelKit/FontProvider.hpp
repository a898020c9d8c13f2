#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace QuarvelKit {

// What the converter asks of the machine's fonts: the variation axes of a variable font, so that axis values equal
// to the font's own defaults can be left out of text styles. The answer depends on the fonts installed, which is why
// the converter takes it as a service that tests replace.
class FontProvider {
public:
    struct VariationAxis {
        // The four characters of the axis tag as a big-endian number, "wght" as 0x77676874.
        std::uint32_t tag = 0;
        double defaultValue = 0;

        bool operator==(const VariationAxis&) const = default;
    };

    virtual ~FontProvider() = default;

    // The axes of the font whose PostScript name is exactly the one given, in the font's order; none when no such
    // font is known or the font is not a variable font.
    virtual std::optional<std::vector<VariationAxis>> variationAxes(std::string_view postScriptName) const = 0;
};

} // namespace QuarvelKit
