/*
 * Describes a blur as an optional kind and a radius, with the key names and strings that represent
 * it in JSON.
 */
#pragma once

#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace ModelKit {

// The blur effect of a layer.
class Blur {
public:
    enum class Kind { gaussian, background };

    struct CodingKeys {
        // The JSON key is "type", not the member's name.
        static constexpr std::string_view kind = "type";
        static constexpr std::string_view radius = "radius";
    };

    std::optional<Kind> kind;
    // The zero applies to a blur built in code; decode has no default for a missing radius.
    double radius = 0;

    static std::shared_ptr<Blur> make(std::optional<Kind> kind, double radius);
    static std::shared_ptr<Blur> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit

// Both kinds need an entry here, as the strings are not derived from the enumerators.
template <>
inline constexpr auto
    platform::json::rawValues<ModelKit::Blur::Kind> = platform::json::stringRawValues<ModelKit::Blur::Kind>({
        {ModelKit::Blur::Kind::gaussian, "gaussian"},
        {ModelKit::Blur::Kind::background, "background"},
    });
