/*
 * Checks Commit by decoding short JSON texts with the default context and either encoding them
 * again, looking into the decoded author, or expecting a DecodingError. Every member of a commit
 * may be absent, but one that is present must decode fully.
 */
#include "ModelKit/Design/Commit.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

using ModelKit::Commit;
using ModelKit::Identifier;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;

TEST(Commit, WritesWhatIsPresent) {
    struct Case {
        const char* input;
        const char* output;
    };
    // The author is written in a reduced form: token is dropped, a local-looking _id is left out,
    // and an author read without an email is written with "email":"".
    const Case cases[] = {
        {R"({})", R"({})"},
        {R"({"message":null,"author":null,"color":null})", R"({})"},
        {R"({"author":{"_id":"u1","email":"a@b.c","token":"t"},"message":"Fix","color":{"r":1,"g":2,"b":3,"a":1}})",
         R"({"author":{"_id":"u1","email":"a@b.c"},"message":"Fix","color":{"r":1,"g":2,"b":3,"a":1}})"},
        {R"({"author":{"_id":"MACOS-1"}})", R"({"author":{"email":""}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeToText(decodeText<std::shared_ptr<Commit>>(c.input)), c.output) << c.input;
    }
}

TEST(Commit, AuthorDecodesAsAFullUser) {
    auto commit = decodeText<std::shared_ptr<Commit>>(
        R"({"author":{"_id":"u1","username":"ann","status":"bogus",)"
        R"("sso":[{"provider":{"identifier":"o","type":"t"}}]}})");
    ASSERT_NE(commit->author, nullptr);
    EXPECT_EQ(commit->author->handle(), "ann");
    EXPECT_FALSE(commit->author->status);
    EXPECT_EQ(commit->author->singleSignOns->size(), 1u);
    // A commit decoded on its own belongs to no version, so the weak back pointer is empty.
    EXPECT_TRUE(commit->version.expired());
}

TEST(Commit, RejectsUnreadableMembers) {
    // Failures deep inside a member reach the commit, as in the offers list of the author. An
    // author needs an _id, so an email alone is not enough.
    const char* inputs[] = {
        R"([])",
        R"({"message":1})",
        R"({"author":{"email":"a@b.c"}})",
        R"({"author":{"_id":"u1","offers":[{"group":"vip","segment":"small","validUntil":1}]}})",
        R"({"color":{"r":1}})",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeText<std::shared_ptr<Commit>>(input), DecodingError) << input;
    }
}
