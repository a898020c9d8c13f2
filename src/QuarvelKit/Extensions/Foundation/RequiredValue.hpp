#pragma once

#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string_view>

namespace QuarvelKit {

// The value that a walk over an object's members found under a required key; when it found none, this fails with
// keyNotFound exactly as looking the key up does.
inline platform::json::Decoder requiredValue(const platform::json::KeyedDecodingContainer& keys,
                                             const std::optional<platform::json::Decoder>& found,
                                             std::string_view key) {
    return found ? *found : keys.decoder(key);
}

} // namespace QuarvelKit
