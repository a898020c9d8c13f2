#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// A mode of a variable collection. It has two identities: its model identifier and a mode identifier kept as
// plain text.
class VariableMode {
public:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id";
        static constexpr std::string_view name = "name";
        static constexpr std::string_view modeIdentifier = "modeId";
    };

    std::optional<Identifier> identifier;
    std::optional<std::string> name;
    std::optional<std::string> modeIdentifier;

    struct Fields {
        std::optional<Identifier> identifier{};
        std::optional<std::string> name{};
        std::optional<std::string> modeIdentifier{};
    };

    static std::shared_ptr<VariableMode> make(Fields fields);
    static std::shared_ptr<VariableMode> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit
