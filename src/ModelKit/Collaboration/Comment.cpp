/*
 * Reads comments from JSON that may use either of two sets of key names, and writes back only the
 * text. The author and each date are looked up under one name first and then under the other, each
 * on its own, so one object may mix the two sets. What encoding writes cannot be decoded as a
 * comment, since the identifier and dates are missing.
 */
#include "ModelKit/Collaboration/Comment.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;
using platform::json::KeyedDecodingContainer;

namespace {

// The first key when it holds a date, else the second, which is then required.
platform::Date decodeDate(const KeyedDecodingContainer& keys, std::string_view key, std::string_view fallbackKey) {
    // With "created" missing and "createdAt" present, the second is used; with neither, the
    // decoding fails.
    if (auto date = keys.decodeIfPresent<platform::Date>(key)) {
        return *date;
    }
    return keys.decode<platform::Date>(fallbackKey);
}

} // namespace

std::shared_ptr<Comment> Comment::make(Identifier identifier, std::string note, std::shared_ptr<User> author,
                                       platform::Date createDate, platform::Date updateDate) {
    std::shared_ptr<Comment> comment(new Comment());
    comment->identifier = std::move(identifier);
    comment->note = std::move(note);
    comment->author = std::move(author);
    comment->createDate = createDate;
    comment->updateDate = updateDate;
    return comment;
}

std::shared_ptr<Comment> Comment::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto identifier = keys.decode<Identifier>(CodingKeys::identifier);
    auto note = keys.decode<std::string>(CodingKeys::note);
    auto author = keys.decodeIfPresent<std::shared_ptr<User>>(CodingKeys::author);
    // The choice rests on the key being absent, not on whether an author was decoded.
    if (keys.isAbsent(CodingKeys::author)) {
        author = keys.decodeIfPresent<std::shared_ptr<User>>(CodingKeys::createdBy);
    }
    auto createDate = decodeDate(keys, CodingKeys::createDate, CodingKeys::createdAt);
    auto updateDate = decodeDate(keys, CodingKeys::updateDate, CodingKeys::updatedAt);
    // The dot stays unset until its holder links it.
    return make(std::move(identifier), std::move(note), std::move(author), createDate, updateDate);
}

void Comment::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::note, note);
}

} // namespace ModelKit
