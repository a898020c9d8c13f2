#pragma once

#include "Platform/Json/Coding.hpp"
#include "QuarvelKit/Models/Sketch/BlendMode.hpp"

#include <optional>
#include <string_view>

namespace QuarvelKit {

// The graphics context settings of a layer style or of a fill: how opaque it paints, and how it blends.
struct ContextSettings {
    // Within 0 to 1. Settings without an opacity leave what they belong to opaque, as absent settings do: reading
    // the gap as 0 would hide it.
    double opacity = 1;
    // Empty where the settings hold no readable blend mode.
    std::optional<BlendMode> blendMode;

    struct CodingKeys {
        static constexpr std::string_view opacity = "opacity", blendMode = "blendMode";
    };

    // The settings a found value holds; nothing where there is no value, or it is null or anything but an object.
    // An opacity that is present but no number fails.
    static std::optional<ContextSettings> decodeIfPresent(const platform::json::Found& value);
};

} // namespace QuarvelKit
