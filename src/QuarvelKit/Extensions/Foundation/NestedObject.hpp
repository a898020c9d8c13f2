#pragma once

#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string_view>

namespace QuarvelKit {

// The object a value holds, or nothing when there is no value or it is null or anything but an object. Sketch
// documents leave out or reshape optional groups of values, and such a group then takes its defaults.
inline std::optional<platform::json::KeyedDecodingContainer>
nestedObjectIfPresent(const platform::json::Found& value) {
    if (!value || value->kind() != platform::json::ValueKind::object) {
        return std::nullopt;
    }
    return value->container();
}

// The object under a key, read by the rule above.
inline std::optional<platform::json::KeyedDecodingContainer>
nestedObjectIfPresent(const platform::json::KeyedDecodingContainer& keys, std::string_view key) {
    return nestedObjectIfPresent(keys.decoderIfPresent(key));
}

} // namespace QuarvelKit
