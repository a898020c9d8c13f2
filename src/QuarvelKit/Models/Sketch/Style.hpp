#pragma once

#include "Platform/Json/Coding.hpp"
#include "QuarvelKit/Models/Sketch/BlendMode.hpp"
#include "QuarvelKit/Models/Sketch/Blur.hpp"
#include "QuarvelKit/Models/Sketch/Border.hpp"
#include "QuarvelKit/Models/Sketch/Fill.hpp"
#include "QuarvelKit/Models/Sketch/Shadow.hpp"
#include "QuarvelKit/Models/Sketch/TextStyle.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace QuarvelKit {

// Style::Cap. It stands ahead of Style because the dash pattern that a style holds carries it.
enum class LineCap { butt, round, square };

// The dashes of a style's borders; both lengths are above 0.
struct DashPattern {
    double dash = 0;
    double gap = 0;
    std::optional<LineCap> cap;

    // Nothing for an empty list or one whose first length is not above 0. A missing or non-positive gap takes
    // the dash's length; lengths after the second are not used.
    static std::optional<DashPattern> make(const std::vector<double>& dashPattern, std::optional<LineCap> cap);
};

// The "style" of a Sketch layer, or the value of a shared layer style.
struct Style {
    using Cap = LineCap;
    enum class Join { miter, bevel, round };

    double opacity = 1;
    std::optional<BlendMode> blendMode = BlendMode::normal;
    std::vector<Fill> fills;
    std::vector<Border> borders;
    std::vector<Shadow> shadows;
    std::vector<Shadow> innerShadows;
    std::optional<Blur> blur;
    std::optional<DashPattern> dashPattern;
    std::optional<Join> join;
    // Shared and held apart: only the styles of text layers have one, and it is large beside the rest of a style.
    std::shared_ptr<const TextStyle> textStyle;
    std::optional<std::vector<double>> cornerRadii;

    struct CodingKeys {
        static constexpr std::string_view contextSettings = "contextSettings", fills = "fills", borders = "borders",
                                          shadows = "shadows", innerShadows = "innerShadows", blur = "blur",
                                          blurs = "blurs", borderOptions = "borderOptions", textStyle = "textStyle",
                                          corners = "corners";
    };
    struct CornersCodingKeys {
        static constexpr std::string_view radii = "radii";
    };
    struct BorderOptionsCodingKeys {
        static constexpr std::string_view dashPattern = "dashPattern", lineCapStyle = "lineCapStyle",
                                          lineJoinStyle = "lineJoinStyle";
    };

    static Style decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit

template <>
inline constexpr auto
    platform::json::rawValues<QuarvelKit::LineCap> = platform::json::integerRawValues<QuarvelKit::LineCap>({
        {QuarvelKit::LineCap::butt, 0},
        {QuarvelKit::LineCap::round, 1},
        {QuarvelKit::LineCap::square, 2},
    });

template <>
inline constexpr auto
    platform::json::rawValues<QuarvelKit::Style::Join> = platform::json::integerRawValues<QuarvelKit::Style::Join>({
        {QuarvelKit::Style::Join::miter, 0},
        {QuarvelKit::Style::Join::bevel, 1},
        {QuarvelKit::Style::Join::round, 2},
    });
