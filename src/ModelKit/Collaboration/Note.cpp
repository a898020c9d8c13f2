/*
 * Codes the keys that pinned items share, filling them on a subclass's object when reading.
 * Writing covers less than reading: the position and the node's identifier.
 */
#include "ModelKit/Collaboration/Note.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

Note::Note(Identifier identifier, double x, double y, std::shared_ptr<User> creator)
    : identifier(std::move(identifier)), x(x), y(y), creator(std::move(creator)) {}

void Note::decodeNoteKeys(const Decoder& decoder) {
    auto keys = decoder.container();
    identifier = keys.decode<Identifier>(CodingKeys::identifier);
    creator = keys.decodeIfPresent<std::shared_ptr<User>>(CodingKeys::creator);
    // Falls back to createdBy on an absent key, not on a null result, so a creator key that is
    // present wins even if it yields no user.
    if (keys.isAbsent(CodingKeys::creator)) {
        creator = keys.decodeIfPresent<std::shared_ptr<User>>(CodingKeys::createdBy);
    }
    x = keys.decode<double>(CodingKeys::x);
    y = keys.decode<double>(CodingKeys::y);
    nodeIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::nodeIdentifier);
}

void Note::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::x, x);
    keys.encode(CodingKeys::y, y);
    encodeIdentifier(keys, CodingKeys::nodeIdentifier, nodeIdentifier);
}

} // namespace ModelKit
