#pragma once

#include "Platform/Json/Coding.hpp"
#include "Platform/SharedText.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace QuarvelKit {

// A Sketch colour: components on the scale 0 to 1, kept as read (the converter clamps), and the swatch it refers to.
struct Color {
    std::optional<std::string> sourceIdentifier;
    // Never read from JSON: the converter names its adjusted copies after the document's swatches, whose names they
    // share.
    std::optional<platform::SharedText> name;
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    struct CodingKeys {
        static constexpr std::string_view sourceIdentifier = "swatchID", red = "red", green = "green", blue = "blue",
                                          alpha = "alpha";
    };

    static Color decode(const platform::json::Decoder& decoder);

    // Two colours that both refer to a swatch are the same exactly when they refer to the same one, whatever their
    // components; otherwise the components must be exactly equal. The name never counts.
    friend bool operator==(const Color& first, const Color& second);
};

} // namespace QuarvelKit
