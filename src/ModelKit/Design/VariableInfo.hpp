#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace ModelKit {

// The design variable a colour stands for; it only comes into being by decoding.
class VariableInfo {
public:
    struct CodingKeys {
        static constexpr std::string_view sourceIdentifier = "sourceId";
        static constexpr std::string_view collectionSourceIdentifier = "collectionSourceId";
    };

    Identifier sourceIdentifier;
    std::optional<Identifier> collectionSourceIdentifier;

    static std::shared_ptr<VariableInfo> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit
