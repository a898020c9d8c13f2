#pragma once

#include "ModelKit/Design/ColorRepresenting.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/VariableInfo.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/SharedText.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// A colour of the design model: channels on the scale 0 to 255, alpha from 0 to 1, kept exactly as given.
class Color {
public:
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

    Identifier identifier;
    std::optional<Identifier> sourceIdentifier;
    // Shared with the swatch it names, and with every other colour of that swatch.
    std::optional<platform::SharedText> name;
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
    std::shared_ptr<VariableInfo> variableInfo;

    struct Fields {
        Identifier identifier{};
        std::optional<Identifier> sourceIdentifier{};
        std::optional<platform::SharedText> name{};
        double red = 0;
        double green = 0;
        double blue = 0;
        double alpha = 0;
        std::shared_ptr<VariableInfo> variableInfo{};
    };

    static std::shared_ptr<Color> make(Fields fields);
    // A colour without "_id" gets a fresh local identifier.
    static std::shared_ptr<Color> decode(const platform::json::Decoder& decoder);
    // Never writes "_id": the service assigns colour identities itself.
    void encode(platform::json::Encoder& encoder) const;
};

static_assert(ColorRepresenting<Color>);

} // namespace ModelKit
