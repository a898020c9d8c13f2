#include "ModelKit/Design/Identifier.hpp"

#include "Platform/Uuid.hpp"

namespace ModelKit {

// Conversion makes one for every layer, version and collection; none of them leaves the process.
Identifier Identifier::local() {
    constexpr std::string_view prefix = "MACOS-";
    static_assert(prefix.starts_with(localPrefix));
    return Identifier(platform::makeProcessUniqueUuidString(prefix));
}

Identifier Identifier::decode(const platform::json::Decoder& decoder) {
    return decodeSingleValue<Identifier>(decoder, "Identifier",
                                         [](std::string raw) { return std::optional(Identifier(std::move(raw))); });
}

void Identifier::encode(platform::json::Encoder& encoder) const { encoder.encodeString(rawValue_); }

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
