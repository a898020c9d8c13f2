/*
 * Builds tag groups from a struct of named fields or from JSON and writes them back. Decoding
 * replaces some missing or unreadable values with defaults, and encode writes those defaults out,
 * so the output can hold keys that the input lacked.
 */
#include "ModelKit/Workspace/TagGroup.hpp"

namespace ModelKit {

std::shared_ptr<TagGroup> TagGroup::make(Fields fields) {
    std::shared_ptr<TagGroup> group(new TagGroup());
    group->identifier = std::move(fields.identifier);
    group->isLocked = fields.isLocked;
    group->name = std::move(fields.name);
    group->kind = fields.kind;
    group->order = std::move(fields.order);
    group->shouldShowOnThumbnails = fields.shouldShowOnThumbnails;
    group->tagIdentifiers = std::move(fields.tagIdentifiers);
    group->tagsOrderBy = fields.tagsOrderBy;
    return group;
}

std::shared_ptr<TagGroup> TagGroup::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<TagGroup> group(new TagGroup());
    group->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    // Without a readable "locked" the group counts as unlocked, and encode then writes an explicit
    // false.
    group->isLocked = keys.decodeLeniently<bool>(CodingKeys::isLocked).value_or(false);
    group->name = keys.decode<std::string>(CodingKeys::name);
    group->kind = keys.decodeLeniently<Kind>(CodingKeys::kind);
    group->order = keys.decode<std::string>(CodingKeys::order);
    // Not lenient: a missing or null value stays absent, which is kept apart from false, but a
    // value of another type fails the whole decode.
    group->shouldShowOnThumbnails = keys.decodeIfPresent<bool>(CodingKeys::shouldShowOnThumbnails);
    group->tagIdentifiers =
        keys.decodeIfPresent<std::vector<Identifier>>(CodingKeys::tagIdentifiers).value_or(std::vector<Identifier>{});
    // "asc-alpha" gives ascendingAlphaNumeric; an unknown string such as "custom" gives none and
    // is written back as "none", so the original text is lost.
    group->tagsOrderBy = keys.decodeLeniently<TagsOrderBy>(CodingKeys::tagsOrderBy).value_or(TagsOrderBy::none);
    return group;
}

void TagGroup::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::isLocked, isLocked);
    keys.encode(CodingKeys::name, name);
    keys.encodeIfPresent(CodingKeys::kind, kind);
    keys.encode(CodingKeys::order, order);
    keys.encodeIfPresent(CodingKeys::shouldShowOnThumbnails, shouldShowOnThumbnails);
    keys.encode(CodingKeys::tagIdentifiers, tagIdentifiers);
    keys.encode(CodingKeys::tagsOrderBy, tagsOrderBy);
}

} // namespace ModelKit
