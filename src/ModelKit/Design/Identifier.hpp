#pragma once

#include "Platform/Json/Coding.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// The identifier of a model object: a text, equal and hashed by that text. A local identifier, made on this side
// for an object the service has not seen yet, starts with "MACOS" and is never written to JSON.
class Identifier {
public:
    static constexpr std::string_view localPrefix = "MACOS";

    Identifier() = default;
    explicit Identifier(std::string rawValue) : rawValue_(std::move(rawValue)) {}

    // "MACOS-" followed by a UUID in upper case that no identifier of this process had before.
    static Identifier local();

    const std::string& rawValue() const { return rawValue_; }
    const std::string& description() const { return rawValue_; }
    bool isLocal() const { return rawValue_.starts_with(localPrefix); }

    bool operator==(const Identifier&) const = default;
    auto operator<=>(const Identifier&) const = default;

    static Identifier decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    std::string rawValue_;
};

// Writes an identifier-valued key unless the identifier is local.
void encodeIdentifier(platform::json::KeyedEncodingContainer& keys, std::string_view key, const Identifier& identifier);
void encodeIdentifier(platform::json::KeyedEncodingContainer& keys, std::string_view key,
                      const std::optional<Identifier>& identifier);

// Reads a type represented by one raw text; a text the type rejects fails with
// "Decoding <type> from “<raw>” failed.".
template <class T, class Make>
T decodeSingleValue(const platform::json::Decoder& decoder, std::string_view typeName, Make make) {
    auto raw = decoder.decodeString();
    std::optional<T> value = make(raw);
    if (!value) {
        decoder.failDataCorrupted("Decoding " + std::string(typeName) + " from “" + raw + "” failed.");
    }
    return std::move(*value);
}

} // namespace ModelKit

template <> struct std::hash<ModelKit::Identifier> {
    std::size_t operator()(const ModelKit::Identifier& identifier) const noexcept {
        return std::hash<std::string>{}(identifier.rawValue());
    }
};
