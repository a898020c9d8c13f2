/*
 * Decodes JSON payloads into a partial comment whose author and dates can each arrive under two
 * keys. The older key is consulted only if the first is absent or null. A first key with an
 * unreadable value fails the decode, even when the older one holds a good value.
 */
#include "ModelKit/Partial/CommentPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::Comment;
using ModelKit::Identifier;
using partialtesting::decode;
using platform::Date;

TEST(CommentPartial, AbsentAndNullKeysLeaveEveryFieldEmpty) {
    const char* inputs[] = {
        "{}",
        R"({"_id":null,"note":null,"author":null,"createdBy":null,"created":null,"createdAt":null,"updated":null,
            "updatedAt":null})",
    };
    for (const auto* input : inputs) {
        auto comment = decode<Comment::Partial>(input);
        EXPECT_FALSE(comment.identifier() || comment.note() || comment.author() || comment.createDate() ||
                     comment.updateDate())
            << input;
    }
}

TEST(CommentPartial, FallsBackToTheOlderKeysOnlyWhenTheFirstIsAbsentOrNull) {
    // An empty optional in a case means that the field, or for the author its identifier, is
    // expected to be missing.
    struct Case {
        const char* input;
        std::optional<Identifier> author;
        std::optional<Date> createDate;
        std::optional<Date> updateDate;
    };
    // The second case shows both outcomes at once: "created" gives 2 and hides the 1 under
    // "createdAt", while the null "updated" lets "updatedAt" supply 3.
    const Case cases[] = {
        {R"({"createdAt":1})", {}, Date::sinceReferenceDate(1), {}},
        {R"({"created":2,"createdAt":1,"updated":null,"updatedAt":3})",
         {},
         Date::sinceReferenceDate(2),
         Date::sinceReferenceDate(3)},
        {R"({"author":null,"createdBy":{"_id":"u2"}})", Identifier("u2"), {}, {}},
        {R"({"author":{"_id":"u1"},"createdBy":{"_id":"u2"}})", Identifier("u1"), {}, {}},
        // an empty author object is an author, so the older key is not consulted
        {R"({"author":{},"createdBy":{"_id":"u2"}})", std::nullopt, {}, {}},
    };
    for (const auto& testCase : cases) {
        auto comment = decode<Comment::Partial>(testCase.input);
        EXPECT_EQ(comment.createDate(), testCase.createDate) << testCase.input;
        EXPECT_EQ(comment.updateDate(), testCase.updateDate) << testCase.input;
        // A missing author and an author without an identifier both come out as std::nullopt here,
        // so this comparison cannot tell them apart.
        EXPECT_EQ(comment.author() ? comment.author()->identifier() : std::nullopt, testCase.author) << testCase.input;
    }
    // Settles what the loop leaves open for the empty author object: the author is present, only
    // without an identifier.
    EXPECT_TRUE(decode<Comment::Partial>(R"({"author":{},"createdBy":{"_id":"u2"}})").author());
}

TEST(CommentPartial, AnUnreadableFirstKeyFailsWithoutTryingTheOlderKey) {
    // The path names the key that was actually read, so a bad date reached through the fallback is
    // reported as "createdAt", not "created".
    const partialtesting::FailureCase cases[] = {
        {R"({"author":5,"createdBy":{"_id":"u2"}})", "author"},
        {R"({"created":"today","createdAt":1})", "created"},
        {R"({"createdAt":"today"})", "createdAt"},
        {R"({"note":1})", "note"},
    };
    partialtesting::expectFailures<Comment::Partial>(cases);
}
