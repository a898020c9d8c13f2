#pragma once

#include "Platform/Json/Coding.hpp"
#include "QuarvelKit/Models/Sketch/BlendMode.hpp"
#include "QuarvelKit/Models/Sketch/Color.hpp"
#include "QuarvelKit/Models/Sketch/Gradient.hpp"

#include <optional>
#include <string_view>
#include <variant>

namespace QuarvelKit {

// One fill of a Sketch layer style; a border carries one too.
struct Fill {
    // "default" is a keyword, hence the underscore.
    enum class LayeringKind { default_, tint };

    // What a fill paints: a colour, a gradient, or an image pattern or noise, of which nothing is read.
    struct Kind {
        struct Pattern {};
        struct Noise {};

        std::variant<Color, Gradient, Pattern, Noise> value;

        const Color* color() const { return std::get_if<Color>(&value); }
        const Gradient* gradient() const { return std::get_if<Gradient>(&value); }
        bool isPattern() const { return std::holds_alternative<Pattern>(value); }
        bool isNoise() const { return std::holds_alternative<Noise>(value); }

        struct CodingKeys {
            static constexpr std::string_view fillType = "fillType", color = "color", gradient = "gradient";
        };

        // Reads the fill object's "fillType" and the paint it names.
        static Kind decode(const platform::json::Decoder& decoder);
    };

    bool isEnabled = false;
    double opacity = 1;
    std::optional<BlendMode> blendMode;
    std::optional<Kind> kind;
    std::optional<LayeringKind> layeringKind;

    struct CodingKeys {
        static constexpr std::string_view isEnabled = "isEnabled", contextSettings = "contextSettings",
                                          layeringKind = "layeringType";
    };
    // A border is read as a fill too: its object holds a fill's members and these.
    struct BorderCodingKeys {
        static constexpr std::string_view position = "position", thickness = "thickness";
    };

    // The members of a fill or a border, found in one walk. Fills and borders list their members in orders of their
    // own.
    static constexpr auto memberKeys =
        platform::json::KeySet{CodingKeys::isEnabled,      Kind::CodingKeys::fillType,   Kind::CodingKeys::color,
                               Kind::CodingKeys::gradient, CodingKeys::contextSettings,  CodingKeys::layeringKind,
                               BorderCodingKeys::position, BorderCodingKeys::thickness}.keepingKeyOrders(4);
    using Members = platform::json::FoundMembers<memberKeys>;

    static Fill decode(const platform::json::Decoder& decoder);
    static Fill decode(const Members& members);
};

} // namespace QuarvelKit

template <>
inline constexpr auto platform::json::rawValues<QuarvelKit::Fill::LayeringKind> =
    platform::json::integerRawValues<QuarvelKit::Fill::LayeringKind>({
        {QuarvelKit::Fill::LayeringKind::default_, 0},
        {QuarvelKit::Fill::LayeringKind::tint, 1},
    });
