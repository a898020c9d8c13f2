/*
 * Checks the decoding of partial dots, whose fields differ in how strictly they are read. An
 * unknown status is dropped and the rest kept, while a bad creator, colour, comment or node fails
 * the whole payload. The creator can come from either of two keys, and separate cases fix when the
 * second one is used. Failure cases compare the coding path, which also pins the order in which
 * keys are read.
 */
#include "ModelKit/Partial/DotPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::Dot;
using ModelKit::Identifier;
using partialtesting::decode;

TEST(DotPartial, AbsentAndNullKeysLeaveEveryFieldEmpty) {
    const char* inputs[] = {
        "{}",
        R"({"_id":null,"status":null,"name":null,"creator":null,"createdBy":null,"x":null,"y":null,"color":null,
            "comments":null,"node":null})",
    };
    for (const auto* input : inputs) {
        auto dot = decode<Dot::Partial>(input);
        EXPECT_FALSE(dot.identifier() || dot.status() || dot.name() || dot.creator() || dot.x() || dot.y() ||
                     dot.color() || dot.comments() || dot.nodeIdentifier())
            << input;
    }
}

TEST(DotPartial, ReadsEveryField) {
    auto dot = decode<Dot::Partial>(R"({"_id":"d1","status":"resolved","name":"Fix","creator":{"_id":"u1"},"x":1,
        "y":2,"color":{"r":1,"g":2,"b":3,"a":1},"comments":[{"_id":"c1","createdAt":5},{}],"node":"n1"})");
    EXPECT_EQ(dot.identifier(), Identifier("d1"));
    EXPECT_EQ(dot.status(), Dot::Status::resolved);
    EXPECT_EQ(dot.name(), "Fix");
    EXPECT_EQ(dot.creator()->identifier(), Identifier("u1"));
    EXPECT_EQ(dot.x(), 1);
    EXPECT_EQ(dot.y(), 2);
    EXPECT_EQ(dot.color()->blue, 3);
    ASSERT_EQ(dot.comments()->size(), 2u);
    // The number in the JSON is taken as an offset from the reference date, so 5 becomes
    // sinceReferenceDate(5).
    EXPECT_EQ(dot.comments()->front().createDate(), platform::Date::sinceReferenceDate(5));
    // The second comment is an empty object, which decodes to an empty partial instead of failing
    // or being skipped.
    EXPECT_FALSE(dot.comments()->back().identifier());
    EXPECT_EQ(dot.nodeIdentifier(), Identifier("n1"));
}

// The choice depends on whether creator is present, not on what it contains. With creator {} and
// createdBy u2, the result is a creator without an identifier, and u2 is not consulted.
TEST(DotPartial, TheCreatorFallsBackToCreatedByOnlyWhenAbsentOrNull) {
    struct Case {
        const char* input;
        std::optional<Identifier> creator;
    };
    const Case cases[] = {
        {R"({"creator":null,"createdBy":{"_id":"u2"}})", Identifier("u2")},
        {R"({"createdBy":{"_id":"u2"}})", Identifier("u2")},
        {R"({"creator":{"_id":"u1"},"createdBy":{"_id":"u2"}})", Identifier("u1")},
        {R"({"creator":{},"createdBy":{"_id":"u2"}})", std::nullopt},
    };
    for (const auto& testCase : cases) {
        auto dot = decode<Dot::Partial>(testCase.input);
        // The creator must exist in all four cases, even where its identifier is expected to be
        // empty; the assertion also guards the dereference below.
        ASSERT_TRUE(dot.creator()) << testCase.input;
        EXPECT_EQ(dot.creator()->identifier(), testCase.creator) << testCase.input;
    }
}

TEST(DotPartial, AnUnknownStatusLeavesOnlyTheStatusEmpty) {
    // An unknown word, a number and an object are treated alike. The status comes before name and
    // node, so the later checks show that reading goes on after it.
    for (const auto* status : {R"("archived")", "1", "{}"}) {
        auto dot = decode<Dot::Partial>(std::string(R"({"status":)") + status + R"(,"name":"Fix","node":"n"})");
        EXPECT_FALSE(dot.status()) << status;
        EXPECT_EQ(dot.name(), "Fix");
        EXPECT_EQ(dot.nodeIdentifier(), Identifier("n"));
    }
}

// With comments and node both bad, comments is reported because it is read first. A colour without
// its "a" component is reported at color, the object that lacks the key.
TEST(DotPartial, FailsAtTheFirstBadValueInReadingOrder) {
    const partialtesting::FailureCase cases[] = {
        // a numeric creator fails even though createdBy could be read
        {R"({"creator":5,"createdBy":{"_id":"u2"}})", "creator"},
        {R"({"comments":[{"_id":"c1"},{"note":7}]})", "comments[1].note"},
        {R"({"comments":"none","node":5})", "comments"},
        {R"({"node":5})", "node"},
        {R"({"color":{"r":1,"g":2,"b":3}})", "color"},
        {R"({"createdBy":{"bio":1}})", "createdBy.bio"},
        {"[]", ""},
    };
    partialtesting::expectFailures<Dot::Partial>(cases);
}
