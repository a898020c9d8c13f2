#pragma once

#include "Platform/Json/Encoder.hpp"
#include "Platform/Json/Errors.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// Fails the encoding for a missing part, at the coding path given, naming the part.
[[noreturn, gnu::cold]] inline void failMissingPart(std::vector<std::string> codingPath, std::string_view part) {
    throw platform::json::EncodingError(std::move(codingPath),
                                        "The required part \"" + std::string(part) + "\" is missing.");
}

// Fails the encoding for a part the type cannot be without, naming the key, at the key's coding path from the root
// of the encoded value: a `null` written there would be refused by the type's own decoder.
template <class Part>
void requirePart(const platform::json::KeyedEncodingContainer& keys, std::string_view key,
                 const std::shared_ptr<Part>& part) {
    if (!part) [[unlikely]] {
        auto codingPath = keys.codingPath();
        codingPath.emplace_back(key);
        failMissingPart(std::move(codingPath), key);
    }
}

// The same for a part whose keys join its holder's own object: the error's coding path is the holder's.
template <class Part>
void requireMergedPart(const platform::json::KeyedEncodingContainer& keys, std::string_view name,
                       const std::shared_ptr<Part>& part) {
    if (!part) [[unlikely]] {
        failMissingPart(keys.codingPath(), name);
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
    requirePart(keys, key, part);
    keys.encode(key, part);
}

} // namespace ModelKit
