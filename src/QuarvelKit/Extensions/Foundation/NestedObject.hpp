#pragma once

#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string_view>

namespace QuarvelKit {

// The object under a key, or nothing when the key is absent, null or holds anything but an object. Sketch
// documents leave out or reshape optional groups of values, and such a group then takes its defaults.
inline std::optional<platform::json::KeyedDecodingContainer>
nestedObjectIfPresent(const platform::json::KeyedDecodingContainer& keys, std::string_view key) {
    auto value = keys.decoderIfPresent(key);
    if (!value || value->kind() != platform::json::ValueKind::object) {
        return std::nullopt;
    }
    return value->container();
}

} // namespace QuarvelKit
