#pragma once

#include "Platform/Json/Encoder.hpp"
#include "Platform/Json/Errors.hpp"

#include <memory>
#include <stdexcept>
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

// A part the type cannot be without, refused where it is given rather than found missing when encoding.
class MissingPartError : public std::invalid_argument {
public:
    explicit MissingPartError(std::string_view part)
        : std::invalid_argument("The required part \"" + std::string(part) + "\" is missing.") {}
};

// The part itself, or a `MissingPartError` naming it when there is none.
template <class Part> std::shared_ptr<Part> givenPart(std::string_view name, std::shared_ptr<Part> part) {
    if (!part) {
        throw MissingPartError(name);
    }
    return part;
}

// Writes a part the type cannot be without; a missing one fails the encoding as `requirePart` says.
template <class Part>
void encodeRequired(platform::json::KeyedEncodingContainer& keys, std::string_view key,
                    const std::shared_ptr<Part>& part) {
    requirePart(key, part);
    keys.encode(key, part);
}

} // namespace ModelKit
