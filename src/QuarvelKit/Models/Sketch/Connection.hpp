#pragma once

#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace QuarvelKit {

// The prototyping link of a layer, from its "flow" object. The destination text is kept as written; the converter
// gives some texts a meaning of their own.
struct Connection {
    std::optional<std::string> destinationArtboardIdentifier;

    struct CodingKeys {
        static constexpr std::string_view destinationArtboardIdentifier = "destinationArtboardID";
    };

    static Connection decode(const platform::json::Decoder& decoder);
    bool operator==(const Connection&) const = default;
};

} // namespace QuarvelKit
