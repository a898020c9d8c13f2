#pragma once

#include "ModelKit/Design/ColorRepresenting.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/VariableInfo.hpp"
#include "Platform/Json/Coding.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// A named colour of a container. Its channels are kept exactly as the service sends them, on the scale 0 to 255
// for red, green and blue, with no clamping or rescaling.
class BarrelColor {
public:
    // What a pending request to the service knows about the colour; never coded.
    struct RequestProperties {
        std::string identifier;
        std::int64_t index = 0;
    };

    struct CodingKeys {
        static constexpr std::string_view identifier = "_id";
        static constexpr std::string_view sourceIdentifier = "sourceId";
        static constexpr std::string_view name = "name";
        static constexpr std::string_view red = "r";
        static constexpr std::string_view green = "g";
        static constexpr std::string_view blue = "b";
        static constexpr std::string_view alpha = "a";
        static constexpr std::string_view variableInfo = "variableInfo";
    };

    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/BarrelColorPartial.hpp).
    class Partial;

    Identifier identifier;
    std::optional<Identifier> sourceIdentifier;
    std::string name;
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
    std::shared_ptr<VariableInfo> variableInfo;
    std::optional<RequestProperties> requestProperties;

    struct Fields {
        Identifier identifier{};
        std::optional<Identifier> sourceIdentifier{};
        std::string name{};
        double red = 0;
        double green = 0;
        double blue = 0;
        double alpha = 0;
        std::shared_ptr<VariableInfo> variableInfo{};
    };

    static std::shared_ptr<BarrelColor> make(Fields fields);
    // "_id" is required, whatever the coding options say.
    static std::shared_ptr<BarrelColor> decode(const platform::json::Decoder& decoder);
    // Never writes "_id": the service knows which colour it sent.
    void encode(platform::json::Encoder& encoder) const;
};

static_assert(ColorRepresenting<BarrelColor>);

} // namespace ModelKit
