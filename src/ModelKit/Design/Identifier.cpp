/*
 * Stores identifier texts, makes new local ones and carries them to and from JSON. Short texts lie
 * in a fixed array inside the object and longer ones in a std::string, and rawValue hides the
 * difference from the other methods. The keyed helpers skip local identifiers, but encode on its
 * own makes no such check.
 */
#include "ModelKit/Design/Identifier.hpp"

#include "Platform/Uuid.hpp"

#include <algorithm>

namespace ModelKit {

Identifier::Identifier(std::string_view rawValue) {
    // A text of 47 bytes still fits in place and one of 48 goes to the string, so the size stored
    // below fits in its single byte.
    if (rawValue.size() > longestTextInPlace) {
        text_ = std::string(rawValue);
        return;
    }
    TextInPlace text{};
    std::copy(rawValue.begin(), rawValue.end(), text.characters.begin());
    text.size = static_cast<std::uint8_t>(rawValue.size());
    text_ = text;
}

// Conversion makes one for every layer, version and collection; none of them leaves the process.
Identifier Identifier::local() {
    constexpr std::string_view prefix = "MACOS-";
    static_assert(prefix.starts_with(localPrefix));
    TextInPlace text{};
    std::copy(prefix.begin(), prefix.end(), text.characters.begin());
    // Six characters of prefix and 36 of UUID make 42, within the 47 available.
    platform::writeProcessUniqueUuidString(
        std::span(text.characters).subspan<prefix.size(), platform::uuidStringLength>());
    text.size = prefix.size() + platform::uuidStringLength;
    Identifier identifier;
    identifier.text_ = text;
    return identifier;
}

// The view points into this identifier, so it must not outlive it or be kept across an assignment.
std::string_view Identifier::rawValue() const {
    if (const auto* text = std::get_if<TextInPlace>(&text_)) {
        return {text->characters.data(), text->size};
    }
    return std::get<std::string>(text_);
}

Identifier Identifier::decode(const platform::json::Decoder& decoder) { return Identifier(decoder.decodeStringView()); }

void Identifier::encode(platform::json::Encoder& encoder) const { encoder.encodeString(rawValue()); }

void encodeIdentifier(platform::json::KeyedEncodingContainer& keys, std::string_view key, const Identifier& identifier) {
    if (!identifier.isLocal()) {
        keys.encode(key, identifier);
    }
}

void encodeIdentifier(platform::json::KeyedEncodingContainer& keys, std::string_view key,
                      const std::optional<Identifier>& identifier) {
    if (identifier) {
        encodeIdentifier(keys, key, *identifier);
    }
}

} // namespace ModelKit
