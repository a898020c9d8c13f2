#pragma once

#include "Platform/Json/Coding.hpp"

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ModelKit {

// The identifier of a model object: a text, equal, ordered and hashed by that text. A local identifier, made on this
// side for an object the service has not seen yet, starts with "MACOS" and is never written to JSON.
//
// Conversion makes a local identifier for every object and copies identifiers from object to object; texts as long
// as a local identifier or a UUID are kept in place, so that making and copying one allocates nothing.
class Identifier {
public:
    static constexpr std::string_view localPrefix = "MACOS";

    Identifier() = default;
    explicit Identifier(std::string_view rawValue);

    // "MACOS-" followed by a UUID in upper case that no identifier of this process had before.
    static Identifier local();

    std::string_view rawValue() const;
    std::string_view description() const { return rawValue(); }
    bool isLocal() const { return rawValue().starts_with(localPrefix); }

    bool operator==(const Identifier& other) const { return rawValue() == other.rawValue(); }
    // An identifier equals the text it was made from, read from a document or written by a caller.
    bool operator==(std::string_view text) const { return rawValue() == text; }
    std::strong_ordering operator<=>(const Identifier& other) const { return rawValue() <=> other.rawValue(); }

    static Identifier decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    // Room for "MACOS-" and a UUID's 36 characters.
    static constexpr std::size_t longestTextInPlace = 47;

    // Value-initialized by the variant: an empty text.
    struct TextInPlace {
        std::array<char, longestTextInPlace> characters;
        std::uint8_t size;
    };

    std::variant<TextInPlace, std::string> text_;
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
        return std::hash<std::string_view>{}(identifier.rawValue());
    }
};
