/*
 * Declares a gradient paint and its colour stops as shared objects with open members, together
 * with the JSON keys and texts they are stored under. Static factories create them, either from
 * values or from a decoder, and encode writes them under the same keys that decode reads.
 */
#pragma once

#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Extensions/FactoryOnly.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ModelKit {

// A gradient paint: its shape, its geometry and its colour stops in the order given (never sorted).
class Gradient {
public:
    enum class Kind { linear, radial, angular };

    class Stop {
    public:
        struct CodingKeys {
            static constexpr std::string_view position = "position";
            static constexpr std::string_view color = "color";
        };

        double position = 0;
        std::shared_ptr<Color> color;

        // Public because std::make_shared has to call it. Declaring it also removes the default
        // constructor, so a stop cannot be made without naming the key.
        explicit Stop(const ConstructionKey<Stop>&) {}

        // A missing colour is refused with a MissingPartError.
        static std::shared_ptr<Stop> make(double position, std::shared_ptr<Color> color);
        static std::shared_ptr<Stop> decode(const platform::json::Decoder& decoder);
        // A stop whose colour was taken away fails with an EncodingError.
        void encode(platform::json::Encoder& encoder) const;
    };

    struct CodingKeys {
        // The JSON key differs from the member name here, and so does the one for the stops below.
        static constexpr std::string_view kind = "type";
        static constexpr std::string_view from = "from";
        static constexpr std::string_view to = "to";
        static constexpr std::string_view angle = "angle";
        static constexpr std::string_view scale = "scale";
        static constexpr std::string_view stops = "colorStops";
        static constexpr std::string_view aspectRatio = "aspectRatio";
    };

    std::optional<Kind> kind;
    platform::Point from;
    platform::Point to;
    std::optional<double> angle;
    std::optional<double> scale;
    std::vector<std::shared_ptr<Stop>> stops;
    std::optional<double> aspectRatio;

    // Each member has a default, so a caller can name just the ones it sets, as in make({.kind =
    // Kind::linear, .stops = stops}), and the others keep their defaults.
    struct Fields {
        std::optional<Kind> kind{};
        platform::Point from{};
        platform::Point to{};
        std::optional<double> angle{};
        std::optional<double> scale{};
        std::vector<std::shared_ptr<Stop>> stops{};
        std::optional<double> aspectRatio{};
    };

    static std::shared_ptr<Gradient> make(Fields fields);
    static std::shared_ptr<Gradient> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit

// Stands outside ModelKit because a template can be specialised only from a namespace that
// encloses it. A new kind needs an entry here to have a JSON text.
template <>
inline constexpr auto
    platform::json::rawValues<ModelKit::Gradient::Kind> = platform::json::stringRawValues<ModelKit::Gradient::Kind>({
        {ModelKit::Gradient::Kind::linear, "linear"},
        {ModelKit::Gradient::Kind::radial, "radial"},
        {ModelKit::Gradient::Kind::angular, "angular"},
    });
