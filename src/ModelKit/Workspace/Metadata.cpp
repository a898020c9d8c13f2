/*
 * Reads and writes the storybook address that comes with a container, a separate type from the
 * storybook entry in a connection's metadata.
 */
#include "ModelKit/Workspace/Metadata.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

Metadata::Storybook Metadata::Storybook::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    return Storybook{keys.decode<platform::Url>(CodingKeys::url)};
}

void Metadata::Storybook::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::url, url);
}

std::shared_ptr<Metadata> Metadata::make(Storybook storybook) {
    auto metadata = std::make_shared<Metadata>();
    metadata->storybook = std::move(storybook);
    return metadata;
}

std::shared_ptr<Metadata> Metadata::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto metadata = std::make_shared<Metadata>();
    // A missing storybook still yields a metadata object with the field empty, so callers test the
    // field and not the returned pointer.
    metadata->storybook = keys.decodeIfPresent<Storybook>(CodingKeys::storybook);
    return metadata;
}

void Metadata::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::storybook, storybook);
}

} // namespace ModelKit
