/*
 * Decodes small JSON texts into TagGroup::Partial and checks which fields end up filled. Absent
 * and null keys leave a field empty, and so does an ordering the partial does not know, while a
 * wrong type under showOnThumbnails or tags fails with the path of the bad value. The last test
 * starts from an empty object and fills fields through the setters.
 */
#include "ModelKit/Partial/TagGroupPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ModelKit::Identifier;
using ModelKit::TagGroup;
using partialtesting::decode;

TEST(TagGroupPartial, AbsentNullAndUnreadKeysLeaveEveryFieldEmpty) {
    // The third input puts odd types under locked and type. It still decodes, because the partial
    // does not read those keys.
    const char* inputs[] = {
        "{}",
        R"({"_id":null,"name":null,"order":null,"showOnThumbnails":null,"tags":null,"tagsOrderBy":null})",
        R"({"locked":"maybe","type":7})",
    };
    for (const auto* input : inputs) {
        auto group = decode<TagGroup::Partial>(input);
        EXPECT_FALSE(group.identifier() || group.name() || group.order() || group.shouldShowOnThumbnails() ||
                     group.tagIdentifiers() || group.tagsOrderBy())
            << input;
    }
}

TEST(TagGroupPartial, ReadsEveryMirroredField) {
    auto group = decode<TagGroup::Partial>(
        R"({"_id":"g1","locked":true,"name":"Status","type":"status","order":"a","showOnThumbnails":false,
            "tags":["t1","t2"],"tagsOrderBy":"asc-alpha"})");
    EXPECT_EQ(group.identifier(), Identifier("g1"));
    EXPECT_EQ(group.name(), "Status");
    EXPECT_EQ(group.order(), "a");
    EXPECT_EQ(group.shouldShowOnThumbnails(), false);
    EXPECT_EQ(group.tagIdentifiers(), (std::vector<Identifier>{Identifier("t1"), Identifier("t2")}));
    EXPECT_EQ(group.tagsOrderBy(), TagGroup::TagsOrderBy::ascendingAlphaNumeric);
}

TEST(TagGroupPartial, AnUnknownOrderingStaysEmptyRatherThanNone) {
    // Each text is spliced in as raw JSON, so "1" gives "tagsOrderBy":1. An unknown string, a
    // number and a list are all tolerated here.
    for (const auto* orderBy : {R"("desc-alpha")", "1", "[]"}) {
        auto group = decode<TagGroup::Partial>(std::string(R"({"name":"Status","tagsOrderBy":)") + orderBy + "}");
        EXPECT_FALSE(group.tagsOrderBy()) << orderBy;
        EXPECT_EQ(group.name(), "Status");
    }
}

TEST(TagGroupPartial, FailsOnValuesItReadsAndCanBeChanged) {
    // List indexes in a path count from zero, so the 2 after "t1" is reported as tags[1].
    const partialtesting::FailureCase cases[] = {
        {R"({"showOnThumbnails":"yes"})", "showOnThumbnails"},
        {R"({"tags":["t1",2]})", "tags[1]"},
    };
    partialtesting::expectFailures<TagGroup::Partial>(cases);
    auto group = decode<TagGroup::Partial>("{}");
    group.setTagsOrderBy(TagGroup::TagsOrderBy::none);
    // An empty list is a value of its own, so the field must be present afterwards.
    group.setTagIdentifiers(std::vector<Identifier>{});
    EXPECT_EQ(group.tagsOrderBy(), TagGroup::TagsOrderBy::none);
    EXPECT_TRUE(group.tagIdentifiers()->empty());
}
