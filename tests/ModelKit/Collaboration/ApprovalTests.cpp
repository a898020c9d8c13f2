/*
 * Checks how approvals are decoded: which keys must be there, which may be absent or null, and
 * which kind of error each bad input produces. Status is the lenient key, where an unusable value
 * becomes an unset status, while the other keys tried here fail the whole decode when their value
 * has the wrong type. A helper supplies the required identifier and dates, and table-driven cases
 * add to it or replace it.
 */
#include "ModelKit/Collaboration/Approval.hpp"
#include "ModelKit/DesignModelTesting.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using ModelKit::Approval;
using platform::json::DecodingError;

namespace {

// Members are spliced in before the closing brace, so a non-empty argument needs its leading
// comma. The dates differ, 20 for the update and 10 for the creation, so reading one for the other
// would be noticed.
std::string approvalWith(const std::string& members) {
    return std::string(R"({"_id":"a1","updatedAt":20,"createdAt":10)") + members + "}";
}

} // namespace

TEST(Approval, StatusIsLenient) {
    struct Case {
        const char* members;
        std::optional<Approval::Status> status;
    };
    // Matching is exact and case-sensitive: `changes_requested` is known, but the enumerator's own
    // spelling `changesRequested` is not. A number, a null and an absent key all end up unset as
    // well.
    const Case cases[] = {
        {R"(,"status":"pending")", Approval::Status::pending},
        {R"(,"status":"approved")", Approval::Status::approved},
        {R"(,"status":"changes_requested")", Approval::Status::changesRequested},
        {R"(,"status":"changesRequested")", std::nullopt},
        {R"(,"status":"Approved")", std::nullopt},
        {R"(,"status":1)", std::nullopt},
        {R"(,"status":null)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto approval = designmodel::decode<Approval>(approvalWith(c.members));
        EXPECT_EQ(approval->status, c.status) << c.members;
        // Shows that a rejected status does not stop the remaining keys from being decoded.
        EXPECT_EQ(approval->identifier.rawValue(), "a1") << c.members;
    }
}

TEST(Approval, DecodesItsUsersNoteAndDates) {
    // The note carries dates 5 and 4, distinct from the approval's 20, 10 and 30, so a mix-up
    // between the two objects' dates cannot pass.
    auto approval = designmodel::decode<Approval>(
        approvalWith(R"(,"requestedBy":{"_id":"u1"},"requestedFrom":{"_id":"u2"},"reviewedAt":30,)"
                     R"("note":{"text":"Please look","updatedAt":5,"createdAt":4})"));
    // The pointers are asserted before use, because a null one would crash the test instead of
    // failing it.
    ASSERT_NE(approval->requestedBy, nullptr);
    ASSERT_NE(approval->requestedFrom, nullptr);
    EXPECT_EQ(approval->requestedBy->identifier.rawValue(), "u1");
    EXPECT_EQ(approval->requestedFrom->identifier.rawValue(), "u2");
    EXPECT_EQ(approval->updateDate, platform::Date::sinceReferenceDate(20));
    EXPECT_EQ(approval->createDate, platform::Date::sinceReferenceDate(10));
    EXPECT_EQ(approval->reviewDate, platform::Date::sinceReferenceDate(30));
    ASSERT_NE(approval->note, nullptr);
    EXPECT_EQ(approval->note->text, "Please look");
    EXPECT_EQ(approval->note->updateDate, platform::Date::sinceReferenceDate(5));
    EXPECT_EQ(approval->note->createDate, platform::Date::sinceReferenceDate(4));
    // The owners are weak links that decoding alone does not fill in.
    EXPECT_TRUE(approval->screen.expired());
    EXPECT_TRUE(approval->project.expired());
}

TEST(Approval, OptionalKeysMayBeAbsentOrNull) {
    // The empty string leaves the four keys out and the second text sets each to null; both must
    // give the same unset result.
    const char* inputs[] = {"", R"(,"requestedBy":null,"requestedFrom":null,"note":null,"reviewedAt":null)"};
    for (const auto* members : inputs) {
        auto approval = designmodel::decode<Approval>(approvalWith(members));
        EXPECT_EQ(approval->requestedBy, nullptr) << members;
        EXPECT_EQ(approval->requestedFrom, nullptr) << members;
        EXPECT_EQ(approval->note, nullptr) << members;
        EXPECT_FALSE(approval->reviewDate) << members;
    }
}

TEST(Approval, RejectsMissingOrUnreadableKeys) {
    using Kind = DecodingError::Kind;
    // The error kind separates the causes: a missing key gives keyNotFound, a null in a required
    // key gives valueNotFound, and a value of the wrong JSON type gives typeMismatch. A note is
    // optional as a whole, but once present its own text and creation date are required, and a
    // fault inside it fails the approval.
    const testsupport::DecodingFailureCase cases[] = {
        {"no identifier", R"({"updatedAt":2,"createdAt":1})", Kind::keyNotFound},
        {"no update date", R"({"_id":"a1","createdAt":1})", Kind::keyNotFound},
        {"no creation date", R"({"_id":"a1","updatedAt":2})", Kind::keyNotFound},
        {"null creation date", R"({"_id":"a1","updatedAt":2,"createdAt":null})", Kind::valueNotFound},
        {"note without creation date", R"({"_id":"a1","updatedAt":2,"createdAt":1,"note":{"text":"t","updatedAt":2}})",
         Kind::keyNotFound},
        {"note without text", R"({"_id":"a1","updatedAt":2,"createdAt":1,"note":{"updatedAt":2,"createdAt":1}})",
         Kind::keyNotFound},
        {"requester not a user", R"({"_id":"a1","updatedAt":2,"createdAt":1,"requestedBy":"u1"})", Kind::typeMismatch},
        {"review date not a date", R"({"_id":"a1","updatedAt":2,"createdAt":1,"reviewedAt":"soon"})",
         Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Approval>(cases);
}
