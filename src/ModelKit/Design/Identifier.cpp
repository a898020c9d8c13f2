#include "ModelKit/Design/Identifier.hpp"

#include "Platform/Uuid.hpp"

namespace ModelKit {

// Conversion makes one for every layer, version and collection; none of them leaves the process.
Identifier Identifier::local() {
    auto uuid = platform::makeProcessUniqueUuidString();
    std::string raw;
    raw.reserve(localPrefix.size() + 1 + uuid.size());
    raw.append(localPrefix).append(1, '-').append(uuid);
    return Identifier(std::move(raw));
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
