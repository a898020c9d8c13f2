#pragma once

#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Extensions/FactoryOnly.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace ModelKit {

class SpacingSection;

// One named step of a container's spacing scale, with the colour used to show it.
class SpacingToken {
public:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id";
        static constexpr std::string_view name = "token";
        static constexpr std::string_view color = "color";
        static constexpr std::string_view value = "value";
    };

    // A sparse, decode-only copy of the fields (ModelKit/Partial/SpacingTokenPartial.hpp).
    class Partial;

    Identifier identifier;
    std::string name;
    std::shared_ptr<Color> color;
    double value = 0;
    // Set by the section that holds the token; never coded.
    std::weak_ptr<SpacingSection> section;

    explicit SpacingToken(const ConstructionKey<SpacingToken>&) {}

    static std::shared_ptr<SpacingToken> make(Identifier identifier, std::string name, std::shared_ptr<Color> color,
                                              double value);
    static std::shared_ptr<SpacingToken> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit
