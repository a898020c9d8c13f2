/*
 * Builds link destinations and maps their kind to and from JSON, with "type" deciding which other
 * keys matter. Without a kind no key is written at all.
 */
#include "ModelKit/Design/Destination.hpp"

namespace ModelKit {

std::shared_ptr<Destination> Destination::make(std::optional<Kind> kind) {
    auto destination = std::make_shared<Destination>();
    destination->kind = std::move(kind);
    return destination;
}

std::shared_ptr<Destination> Destination::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto destination = std::make_shared<Destination>();
    auto key = keys.decodeLeniently<Kind::Key>(CodingKeys::kind);
    // An empty key equals neither case, so the kind then stays unset.
    if (key == Kind::Key::previous) {
        destination->kind = Kind::Previous{};
    }
    if (key == Kind::Key::screen) {
        // Only a screen needs a name: decoding fails if it is missing here, whereas a name beside
        // "previous" is ignored.
        auto name = keys.decode<std::string>(CodingKeys::name);
        destination->kind = Kind::Screen{name, keys.decodeIfPresent<Identifier>(CodingKeys::sourceIdentifier)};
    }
    return destination;
}

void Destination::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    if (!kind) {
        return;
    }
    keys.encode(CodingKeys::kind, kind->key());
    if (auto screen = kind->asScreen()) {
        keys.encode(CodingKeys::name, screen->name);
        encodeIdentifier(keys, CodingKeys::sourceIdentifier, screen->sourceIdentifier);
    }
}

} // namespace ModelKit
