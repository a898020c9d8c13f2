/*
 * Checks a screen that owns a required list of approvals and points each of them back to itself by
 * a weak reference. The tests cover the ways a list gets in, by decoding, make, setApprovals and
 * modifyApprovals, and the inputs that are rejected. A null approval is refused with an error
 * naming the list, and the earlier list stays in place.
 */
#include "ModelKit/Collaboration/PendingApprovalScreen.hpp"
#include "ModelKit/DesignModelTesting.hpp"

#include <gtest/gtest.h>

#include <functional>

using ModelKit::Approval;
using ModelKit::Identifier;
using ModelKit::PendingApprovalScreen;
using platform::json::DecodingError;

namespace {

// The decoding test puts this text into the list twice. Two approvals are expected from it, so
// equal identifiers are not merged.
constexpr const char* approval = R"({"_id":"a1","status":"pending","updatedAt":2,"createdAt":1})";

std::shared_ptr<Approval> makeApproval(const char* identifier) {
    return Approval::make({.identifier = Identifier(identifier)});
}

} // namespace

TEST(PendingApprovalScreen, DecodesItsApprovalsAndPointsThemToItself) {
    auto screen = designmodel::decode<PendingApprovalScreen>(std::string(R"({"_id":"s1","name":"Home","approvals":[)") +
                                                             approval + "," + approval + "]}");
    EXPECT_EQ(screen->identifier.rawValue(), "s1");
    EXPECT_EQ(screen->name, "Home");
    ASSERT_EQ(screen->approvals().size(), 2u);
    for (const auto& decoded : screen->approvals()) {
        EXPECT_EQ(decoded->screen.lock(), screen);
        // A screen decoded on its own has no project to offer, so this reference stays empty until
        // a project takes the screen.
        EXPECT_TRUE(decoded->project.expired());
    }
}

TEST(PendingApprovalScreen, NameIsOptionalAndApprovalsMayBeEmpty) {
    auto screen = designmodel::decode<PendingApprovalScreen>(R"({"_id":"s1","approvals":[]})");
    EXPECT_FALSE(screen->name);
    EXPECT_TRUE(screen->approvals().empty());
}

TEST(PendingApprovalScreen, RejectsMissingOrFailingApprovals) {
    using Kind = DecodingError::Kind;
    // A missing list and a null one both fail, but with different kinds: keyNotFound for the
    // first, valueNotFound for the second. A flow is more lenient and reads null nodes as no list.
    const testsupport::DecodingFailureCase cases[] = {
        {"no approvals", R"({"_id":"s1","name":"Home"})", Kind::keyNotFound},
        {"null approvals", R"({"_id":"s1","approvals":null})", Kind::valueNotFound},
        {"failing approval", R"({"_id":"s1","approvals":[{"_id":"a1","updatedAt":2}]})", Kind::keyNotFound},
        {"no identifier", R"({"approvals":[]})", Kind::keyNotFound},
        {"name not a string", R"({"_id":"s1","name":1,"approvals":[]})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<PendingApprovalScreen>(cases);
}

TEST(PendingApprovalScreen, AssignedApprovalsPointBackToTheScreen) {
    auto first = makeApproval("a1");
    auto screen = PendingApprovalScreen::make(Identifier("s1"), std::nullopt, {first});
    EXPECT_EQ(first->screen.lock(), screen);

    auto second = makeApproval("a2");
    screen->setApprovals({second});
    EXPECT_EQ(second->screen.lock(), screen);
    // The first approval is no longer in the list, but its reference is not cleared. It shows
    // which screen took the approval last, not that the screen still holds it.
    EXPECT_EQ(first->screen.lock(), screen);

    auto third = makeApproval("a3");
    // The approval is added inside the callback and linked by the time modifyApprovals returns.
    screen->modifyApprovals([&](auto& approvals) { approvals.push_back(third); });
    EXPECT_EQ(third->screen.lock(), screen);
}

TEST(PendingApprovalScreen, ANullApprovalIsRefusedNamingTheList) {
    // Only the error type is checked for make; the loop below checks the list name for the two
    // ways of changing an existing screen.
    EXPECT_THROW(PendingApprovalScreen::make(Identifier("s1"), std::nullopt, {nullptr}), ModelKit::NullChildError);

    auto kept = makeApproval("a1");
    auto screen = PendingApprovalScreen::make(Identifier("s1"), std::nullopt, {kept});
    const std::function<void()> refusals[] = {
        [&] {
            // The valid a2 must not get in either: a list with one null is refused as a whole, and
            // the previous list stays.
            screen->setApprovals({makeApproval("a2"), nullptr});
        },
        [&] { screen->modifyApprovals([](auto& approvals) { approvals.push_back(nullptr); }); },
    };
    for (const auto& refuse : refusals) {
        try {
            refuse();
            ADD_FAILURE() << "a null approval was taken";
        } catch (const ModelKit::NullChildError& error) {
            EXPECT_EQ(error.listName(), "PendingApprovalScreen.approvals");
        }
        // Checked after each refusal, because both callbacks share the screen and the second one
        // needs it unchanged by the first.
        ASSERT_EQ(screen->approvals().size(), 1u);
        EXPECT_EQ(screen->approvals().front(), kept);
    }
}
