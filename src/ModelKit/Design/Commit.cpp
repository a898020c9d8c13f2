/*
 * Builds, reads and writes a commit record. Decoding passes through make, so both routes fill the
 * same three members and leave the back reference to the version empty until a holder sets it.
 * Each member may be absent, and an absent one is left out when writing.
 */
#include "ModelKit/Design/Commit.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

std::shared_ptr<Commit> Commit::make(std::shared_ptr<User> author, std::optional<std::string> message,
                                     std::shared_ptr<Color> color) {
    // The constructor is private and so out of reach of std::make_shared, hence the plain new.
    std::shared_ptr<Commit> commit(new Commit());
    commit->author = std::move(author);
    commit->message = std::move(message);
    commit->color = std::move(color);
    return commit;
}

std::shared_ptr<Commit> Commit::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto author = keys.decodeIfPresent<std::shared_ptr<User>>(CodingKeys::author);
    auto message = keys.decodeIfPresent<std::string>(CodingKeys::message);
    auto color = keys.decodeIfPresent<std::shared_ptr<Color>>(CodingKeys::color);
    return make(std::move(author), std::move(message), std::move(color));
}

void Commit::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::author, author);
    keys.encodeIfPresent(CodingKeys::message, message);
    keys.encodeIfPresent(CodingKeys::color, color);
}

} // namespace ModelKit
