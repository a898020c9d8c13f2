/*
 * Decodes JSON payloads into a partial approval, whose own fields may all be missing while the
 * users and the note nested in it must be complete. A payload therefore passes with no
 * "requestedBy" at all, but fails with one that lacks its "_id". The status is the lenient field:
 * an unknown word empties it and decoding carries on.
 */
#include "ModelKit/Partial/ApprovalPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::Approval;
using ModelKit::Identifier;
using partialtesting::decode;
using platform::Date;

namespace {

// Tests presence, not content, so a nested user or note counts as filled as soon as its object was
// decoded.
bool isEmpty(const Approval::Partial& approval) {
    return !approval.identifier() && !approval.status() && !approval.requestedBy() && !approval.requestedFrom() &&
           !approval.note() && !approval.updateDate() && !approval.createDate() && !approval.reviewDate();
}

} // namespace

TEST(ApprovalPartial, AbsentAndNullKeysLeaveEveryFieldEmpty) {
    const char* inputs[] = {
        "{}",
        R"({"_id":null,"status":null,"requestedBy":null,"requestedFrom":null,"note":null,"updatedAt":null,
            "createdAt":null,"reviewedAt":null})",
    };
    for (const auto* input : inputs) {
        EXPECT_TRUE(isEmpty(decode<Approval::Partial>(input))) << input;
    }
}

TEST(ApprovalPartial, ReadsFullUsersAndNote) {
    auto approval = decode<Approval::Partial>(R"({"_id":"a1","status":"changes_requested",
        "requestedBy":{"_id":"u1"},"requestedFrom":{"_id":"u2","email":"b@c.d"},
        "note":{"text":"Please","updatedAt":2,"createdAt":1},"updatedAt":4,"createdAt":3,"reviewedAt":5})");
    EXPECT_EQ(approval.identifier(), Identifier("a1"));
    EXPECT_EQ(approval.status(), Approval::Status::changesRequested);
    // The identifier is a plain field here, compared without an optional in between, because the
    // requesting user is a full user and not a partial one.
    EXPECT_EQ(approval.requestedBy()->identifier, Identifier("u1"));
    EXPECT_EQ(approval.requestedFrom()->email, "b@c.d");
    EXPECT_EQ(approval.note()->text, "Please");
    EXPECT_EQ(approval.updateDate(), Date::sinceReferenceDate(4));
    EXPECT_EQ(approval.createDate(), Date::sinceReferenceDate(3));
    EXPECT_EQ(approval.reviewDate(), Date::sinceReferenceDate(5));
}

TEST(ApprovalPartial, AnUnknownStatusLeavesOnlyTheStatusEmpty) {
    // "rejected" matches no known status. The keys on both sides of it are still checked, to show
    // that the unknown word neither fails the payload nor stops the reading.
    auto approval = decode<Approval::Partial>(R"({"_id":"a1","status":"rejected","reviewedAt":5})");
    EXPECT_FALSE(approval.status());
    EXPECT_EQ(approval.identifier(), Identifier("a1"));
    EXPECT_EQ(approval.reviewDate(), Date::sinceReferenceDate(5));
}

TEST(ApprovalPartial, NestedObjectsTheirDecodersRejectFailThePayload) {
    // A required key missing from a nested object is reported at the object itself: a user without
    // "_id" gives "requestedBy", and a note without "updatedAt" gives "note". A key that is
    // present with the wrong type is reported at its own path, as in "requestedFrom.email".
    const partialtesting::FailureCase cases[] = {
        {R"({"requestedBy":{"email":"a@b.c"}})", "requestedBy"},
        {R"({"requestedFrom":{"_id":"u2","email":3}})", "requestedFrom.email"},
        {R"({"note":{"text":"Please","createdAt":1}})", "note"},
        {R"({"reviewedAt":"later"})", "reviewedAt"},
    };
    partialtesting::expectFailures<Approval::Partial>(cases);
}

TEST(ApprovalPartial, EveryFieldCanBeSet) {
    // Starting from a filled identifier and status shows that the setters replace decoded values:
    // std::nullopt clears "a1", and approved takes the place of pending.
    auto approval = decode<Approval::Partial>(R"({"_id":"a1","status":"pending"})");
    approval.setIdentifier(std::nullopt);
    approval.setStatus(Approval::Status::approved);
    approval.setRequestedBy(ModelKit::User::make(Identifier("u1"), "a@b.c"));
    approval.setReviewDate(Date::sinceReferenceDate(9));
    EXPECT_FALSE(approval.identifier());
    EXPECT_EQ(approval.status(), Approval::Status::approved);
    EXPECT_EQ(approval.requestedBy()->email, "a@b.c");
    EXPECT_EQ(approval.reviewDate(), Date::sinceReferenceDate(9));
}
