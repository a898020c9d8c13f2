#pragma once

#include "Platform/Json/Encoder.hpp"
#include "Platform/Json/Errors.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// A part a type cannot be without, named from the type's name and the part's key, "Flow.Connector.start": the one
// name that both the factory refusing it and the encoding missing it give. A part a base class holds is named after
// the class the caller holds, "Screen.latestVersion". A part whose keys join its holder's own object has no key; its
// member's name stands in. The part is held by pointer, or by value as an optional where the type reads and writes
// it as a value.
struct RequiredPart {
    std::string_view type;
    std::string_view key;

    std::string name() const { return std::string(type) + "." + std::string(key); }
};

// The message of every error about a missing part.
inline std::string missingPartMessage(const RequiredPart& part) {
    return "The required part \"" + part.name() + "\" is missing.";
}

// Fails the encoding for a missing part, at the coding path given, naming the part.
[[noreturn, gnu::cold]] inline void failMissingPart(std::vector<std::string> codingPath, const RequiredPart& part) {
    throw platform::json::EncodingError(std::move(codingPath), missingPartMessage(part));
}

// What holds a part that may be missing: a pointer or an optional.
template <class Holder>
concept PartHolder = requires(const Holder& holder) {
    {static_cast<bool>(holder)};
    *holder;
};

// Fails the encoding for a part the type cannot be without, at the key's coding path from the root of the encoded
// value: a `null` written there, or the key left out, would be refused by the type's own decoder.
template <PartHolder Holder>
void requirePart(const platform::json::KeyedEncodingContainer& keys, const RequiredPart& part, const Holder& value) {
    if (!value) [[unlikely]] {
        auto codingPath = keys.codingPath();
        codingPath.emplace_back(part.key);
        failMissingPart(std::move(codingPath), part);
    }
}

// The same for a part whose keys join its holder's own object: the error's coding path is the holder's.
template <PartHolder Holder>
void requireMergedPart(const platform::json::KeyedEncodingContainer& keys, const RequiredPart& part,
                       const Holder& value) {
    if (!value) [[unlikely]] {
        failMissingPart(keys.codingPath(), part);
    }
}

// A part the type cannot be without, refused where it is given rather than found missing when encoding.
class MissingPartError : public std::invalid_argument {
public:
    explicit MissingPartError(const RequiredPart& part) : std::invalid_argument(missingPartMessage(part)) {}
};

// The part itself, or a `MissingPartError` naming it when there is none.
template <PartHolder Holder> Holder givenPart(const RequiredPart& part, Holder value) {
    if (!value) {
        throw MissingPartError(part);
    }
    return value;
}

// Writes a part the type cannot be without under its key; a missing one fails the encoding as `requirePart` says.
template <class Part>
void encodeRequired(platform::json::KeyedEncodingContainer& keys, const RequiredPart& part,
                    const std::shared_ptr<Part>& value) {
    requirePart(keys, part, value);
    keys.encode(part.key, value);
}

} // namespace ModelKit
