#pragma once

#include "Platform/Json/Encoder.hpp"
#include "Platform/Json/Errors.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace ModelKit {

// Fails the encoding for a part the type cannot be without, naming the key: a `null` written there would be
// refused by the type's own decoder.
template <class Part> void requirePart(std::string_view key, const std::shared_ptr<Part>& part) {
    if (!part) {
        throw platform::json::EncodingError({std::string(key)},
                                            "The required part \"" + std::string(key) + "\" is missing.");
    }
}

// Writes a part the type cannot be without; a missing one fails the encoding as `requirePart` says.
template <class Part>
void encodeRequired(platform::json::KeyedEncodingContainer& keys, std::string_view key,
                    const std::shared_ptr<Part>& part) {
    requirePart(key, part);
    keys.encode(key, part);
}

} // namespace ModelKit
