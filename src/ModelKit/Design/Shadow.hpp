#pragma once

#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Extensions/FactoryOnly.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace ModelKit {

// An inner or outer shadow of a layer.
class Shadow {
public:
    enum class Kind { inner, outer };

    struct CodingKeys {
        static constexpr std::string_view kind = "type";
        static constexpr std::string_view x = "offsetX";
        static constexpr std::string_view y = "offsetY";
        static constexpr std::string_view blurRadius = "blurRadius";
        static constexpr std::string_view spread = "spread";
        static constexpr std::string_view color = "color";
    };

    std::optional<Kind> kind;
    double x = 0;
    double y = 0;
    double blurRadius = 0;
    double spread = 0;
    std::shared_ptr<Color> color;

    explicit Shadow(const ConstructionKey<Shadow>&) {}

    // A missing colour is refused with a MissingPartError.
    static std::shared_ptr<Shadow> make(std::optional<Kind> kind, double x, double y, double blurRadius, double spread,
                                        std::shared_ptr<Color> color);
    // A missing "spread" reads as 0, and is then written as 0.
    static std::shared_ptr<Shadow> decode(const platform::json::Decoder& decoder);
    // A shadow whose colour was taken away fails with an EncodingError.
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit

template <>
inline constexpr auto
    platform::json::rawValues<ModelKit::Shadow::Kind> = platform::json::stringRawValues<ModelKit::Shadow::Kind>({
        {ModelKit::Shadow::Kind::inner, "inner"},
        {ModelKit::Shadow::Kind::outer, "outer"},
    });
