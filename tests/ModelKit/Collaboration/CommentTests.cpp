/*
 * Decodes comments whose dates and author can each arrive under two different keys, and checks
 * which one wins. The first key is used when it holds a value, the second when the first is absent
 * or null, and an unreadable first key is an error. Writing is far narrower than reading, as just
 * the note text comes out.
 */
#include "ModelKit/Collaboration/Comment.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::Comment;
using ModelKit::Identifier;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

// The dates are not supplied here although they are required, so each caller has to include them
// in its members, with a leading comma.
std::shared_ptr<Comment> decodeComment(const std::string& members) {
    return decodeText<std::shared_ptr<Comment>>(R"({"_id":"c1","note":"Hi")" + members + "}");
}

} // namespace

TEST(Comment, DatesFallBackOnlyWhenTheFirstKeyIsAbsentOrNull) {
    struct Case {
        const char* members;
        double created;
        double updated;
    };
    // Each date falls back independently. With `created` null, `createdAt` 5 and `updatedAt` 6,
    // the result is 5 and 6; when all four keys are present, the second row keeps 1 and 2 and
    // ignores 5 and 6.
    const Case cases[] = {
        {R"(,"created":1,"updated":2)", 1, 2},
        {R"(,"created":1,"createdAt":5,"updated":2,"updatedAt":6)", 1, 2},
        {R"(,"created":null,"createdAt":5,"updatedAt":6)", 5, 6},
        {R"(,"createdAt":5,"updated":null,"updatedAt":6)", 5, 6},
    };
    for (const auto& c : cases) {
        auto comment = decodeComment(c.members);
        EXPECT_EQ(comment->createDate.timeIntervalSinceReferenceDate(), c.created) << c.members;
        EXPECT_EQ(comment->updateDate.timeIntervalSinceReferenceDate(), c.updated) << c.members;
    }
}

TEST(Comment, RejectsMissingOrUnreadableKeys) {
    // A null `created` with no `createdAt` counts as missing. The last two rows offer a usable
    // second key beside an unreadable first one, and must still throw, so bad data is not hidden
    // by the fallback.
    const char* inputs[] = {
        R"({"note":"Hi","created":1,"updated":2})",
        R"({"_id":"c1","created":1,"updated":2})",
        R"({"_id":"c1","note":"Hi","updated":2})",
        R"({"_id":"c1","note":"Hi","created":null,"updated":2})",
        R"({"_id":"c1","note":"Hi","created":1})",
        R"({"_id":"c1","note":"Hi","created":"x","createdAt":1,"updated":2})",
        R"({"_id":"c1","note":"Hi","created":1,"updated":2,"author":"u1","createdBy":{"_id":"u2"}})",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeText<std::shared_ptr<Comment>>(input), DecodingError) << input;
    }
}

TEST(Comment, AuthorFallsBackToCreatedBy) {
    struct Case {
        const char* members;
        const char* author;
    };
    // The last row has no author under either key, which is accepted and leaves the pointer null,
    // unlike a missing date.
    const Case cases[] = {
        {R"(,"author":{"_id":"u1"},"createdBy":{"_id":"u2"})", "u1"},
        {R"(,"createdBy":{"_id":"u2"})", "u2"},
        {R"(,"author":null,"createdBy":{"_id":"u2"})", "u2"},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        // The dates are appended so that the author keys are the sole difference between rows.
        auto comment = decodeComment(std::string(c.members) + R"(,"created":1,"updated":2)");
        if (c.author == nullptr) {
            EXPECT_EQ(comment->author, nullptr);
        } else {
            ASSERT_NE(comment->author, nullptr) << c.members;
            EXPECT_EQ(comment->author->identifier, Identifier(c.author)) << c.members;
        }
    }
}

TEST(Comment, WritesTheTextAlone) {
    auto comment = decodeComment(R"(,"author":{"_id":"u1"},"created":1,"updated":2)");
    // No dot has taken this comment into its list, so its back link is empty.
    EXPECT_TRUE(comment->dot.expired());
    EXPECT_EQ(encodeToText(comment), R"({"note":"Hi"})");
}
