/*
 * Sorts the keys of a tag group by how they react to bad input, using the encoded text as the main
 * evidence. The keys _id, name and order are required; locked, type and tagsOrderBy fall back on
 * unreadable values; showOnThumbnails and tags accept null but fail on a wrong type. Defaults are
 * partly written out, so a group read from the required keys alone encodes to a longer text.
 */
#include "ModelKit/Workspace/TagGroup.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::Identifier;
using ModelKit::TagGroup;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

std::shared_ptr<TagGroup> decodeGroup(const std::string& text) {
    return decodeText<std::shared_ptr<TagGroup>>(text);
}

// A group object with the required keys and one more member.
std::string groupWith(const std::string& member) {
    // The comma is added only when there is a member to separate, so an empty string still gives
    // valid JSON.
    return R"({"_id":"g1","name":"Status","order":"a")" + (member.empty() ? "" : "," + member) + "}";
}

// Locked, tags and tagsOrderBy are written even when the input lacked them, while type and
// showOnThumbnails stay absent. The key order is the encoder's: locked comes before name.
constexpr const char* defaultsWritten = R"({"_id":"g1","locked":false,"name":"Status","order":"a","tags":[],)"
                                        R"("tagsOrderBy":"none"})";

} // namespace

TEST(TagGroup, RequiredKeysAloneGiveTheDefaults) {
    auto group = decodeGroup(groupWith(""));
    EXPECT_FALSE(group->isLocked);
    EXPECT_FALSE(group->kind);
    // This tests that the optional is empty, not that the flag is false. A stored false would fail
    // here, and the next test shows it being written.
    EXPECT_FALSE(group->shouldShowOnThumbnails);
    EXPECT_TRUE(group->tagIdentifiers.empty());
    EXPECT_EQ(group->tagsOrderBy, TagGroup::TagsOrderBy::none);
    EXPECT_TRUE(group->project.expired());
    EXPECT_EQ(encodeToText(group), defaultsWritten);
}

TEST(TagGroup, EveryKeyRoundTrips) {
    const std::string text = R"({"_id":"g1","locked":true,"name":"Status","type":"status","order":"a",)"
                             R"("showOnThumbnails":false,"tags":["t2","MACOS-1"],"tagsOrderBy":"asc-alpha"})";
    auto group = decodeGroup(text);
    EXPECT_EQ(group->kind, TagGroup::Kind::status);
    EXPECT_EQ(group->tagsOrderBy, TagGroup::TagsOrderBy::ascendingAlphaNumeric);
    EXPECT_EQ(group->tagIdentifiers, (std::vector{Identifier("t2"), Identifier("MACOS-1")}));
    EXPECT_EQ(encodeToText(group), text);
}

TEST(TagGroup, LenientKeysFallBackToTheirDefaults) {
    // Each entry spoils one key, and the output must equal that of a group with only the required
    // keys. "Member" falls back because of its capital; "member" is a valid type.
    const char* members[] = {
        R"("locked":"yes")",        R"("locked":null)",   R"("type":"other")", R"("type":"Member")",
        R"("type":1)",              R"("tagsOrderBy":"desc")", R"("tagsOrderBy":null)",
        R"("showOnThumbnails":null)", R"("tags":null)",
    };
    for (const auto* member : members) {
        EXPECT_EQ(encodeToText(decodeGroup(groupWith(member))), defaultsWritten) << member;
    }
}

TEST(TagGroup, StrictKeysFailTheGroup) {
    const char* inputs[] = {
        R"({"_id":"g1","name":"Status"})",
        R"({"name":"Status","order":"a"})",
        R"({"_id":"g1","order":"a"})",
        R"({"_id":"g1","name":"Status","order":3})",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeGroup(input), DecodingError) << input;
    }
    // Null was accepted for these two keys above, but a wrong type is not. Compare locked, where
    // "yes" quietly becomes false.
    const char* members[] = {R"("showOnThumbnails":"true")", R"("tags":[1])", R"("tags":"t1")"};
    for (const auto* member : members) {
        EXPECT_THROW(decodeGroup(groupWith(member)), DecodingError) << member;
    }
}

TEST(TagGroup, LocalIdentifierIsLeftOutButListedTagsAreWrittenAsTheyAre) {
    auto group = TagGroup::make({.identifier = Identifier::local(),
                                 .isLocked = false,
                                 .name = "Status",
                                 .kind = TagGroup::Kind::member,
                                 .order = "a",
                                 .shouldShowOnThumbnails = true,
                                 .tagIdentifiers = {Identifier("MACOS-T")},
                                 .tagsOrderBy = TagGroup::TagsOrderBy::none});
    EXPECT_EQ(encodeToText(group), R"({"locked":false,"name":"Status","type":"member","order":"a",)"
                                   R"("showOnThumbnails":true,"tags":["MACOS-T"],"tagsOrderBy":"none"})");
}
