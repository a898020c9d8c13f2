#pragma once

#include "ModelKit/Design/BlendMode.hpp"
#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Gradient.hpp"
#include "ModelKit/Design/VariableReference.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace ModelKit {

// Paint for the inside of a layer or for a border's stroke: a solid colour or a gradient.
class Fill {
public:
    // What the fill paints with.
    struct Kind {
        // The "fillType" text that tells the cases apart.
        enum class Key { color, gradient };

        using Payload = std::variant<std::shared_ptr<Color>, std::shared_ptr<Gradient>>;

        Payload payload;

        // A missing colour or gradient is refused with a MissingPartError.
        static Kind color(std::shared_ptr<Color> color);
        static Kind gradient(std::shared_ptr<Gradient> gradient);

        Key key() const { return std::holds_alternative<std::shared_ptr<Color>>(payload) ? Key::color : Key::gradient; }
        // The payload of the matching case, or null.
        std::shared_ptr<Color> colorValue() const;
        std::shared_ptr<Gradient> gradientValue() const;

    private:
        explicit Kind(Payload payload) : payload(std::move(payload)) {}
    };

    struct CodingKeys {
        static constexpr std::string_view kind = "fillType";
        static constexpr std::string_view color = "color";
        static constexpr std::string_view gradient = "gradient";
        static constexpr std::string_view opacity = "opacity";
        static constexpr std::string_view blendMode = "blendMode";
        static constexpr std::string_view variableReferences = "variableReferences";
    };

    std::optional<Kind> kind;
    std::optional<double> opacity;
    std::optional<BlendMode> blendMode;
    std::optional<std::vector<std::shared_ptr<VariableReference>>> variableReferences;

    static std::shared_ptr<Fill>
    make(std::optional<Kind> kind, std::optional<double> opacity, std::optional<BlendMode> blendMode,
         std::optional<std::vector<std::shared_ptr<VariableReference>>> variableReferences);
    // An unknown or missing "fillType" gives a fill without kind; a known one requires its payload.
    static std::shared_ptr<Fill> decode(const platform::json::Decoder& decoder);
    // A fill whose kind lost its colour or gradient fails with an EncodingError.
    void encode(platform::json::Encoder& encoder) const;
    // Writes the fill's members into the object of the border it strokes, through the border's own container. The
    // two share the "variableReferences" key: it stays where the fill writes it, and the border's references, when
    // it has any, are its value.
    void encodeInBorder(platform::json::KeyedEncodingContainer& borderKeys,
                        const std::optional<std::vector<std::shared_ptr<VariableReference>>>&
                            borderVariableReferences) const;
};

} // namespace ModelKit

template <>
inline constexpr auto
    platform::json::rawValues<ModelKit::Fill::Kind::Key> = platform::json::stringRawValues<ModelKit::Fill::Kind::Key>({
        {ModelKit::Fill::Kind::Key::color, "color"},
        {ModelKit::Fill::Kind::Key::gradient, "gradient"},
    });
