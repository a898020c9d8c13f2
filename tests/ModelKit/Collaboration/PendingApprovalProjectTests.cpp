/*
 * Checks a project that owns screens, which in turn own approvals. Each approval holds weak
 * references to both its screen and its project, so the project must reach through its screens to
 * link the level below. The tests follow those links after decoding, make, setScreens and
 * modifyScreens, and check that a null screen or an exception thrown in the callback leaves the
 * project unchanged.
 */
#include "ModelKit/Collaboration/PendingApprovalProject.hpp"
#include "ModelKit/DesignModelTesting.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using ModelKit::Approval;
using ModelKit::Identifier;
using ModelKit::PendingApprovalProject;
using ModelKit::PendingApprovalScreen;
using platform::json::DecodingError;

namespace {

// Gives the screen one approval with a derived identifier, so "s1" holds "s1-a". That approval
// points to its screen already, but has no project until a project takes the screen.
std::shared_ptr<PendingApprovalScreen> makeScreen(const char* identifier) {
    auto approval = Approval::make({.identifier = Identifier(std::string(identifier) + "-a")});
    return PendingApprovalScreen::make(Identifier(identifier), std::nullopt, {approval});
}

// Checks both links of each approval by pointer identity and names the approval on failure. A
// project without approvals passes without any comparison, so the tests check the list sizes
// separately where they matter.
void expectLinked(const std::shared_ptr<PendingApprovalProject>& project) {
    for (const auto& screen : project->screens()) {
        for (const auto& approval : screen->approvals()) {
            EXPECT_EQ(approval->screen.lock(), screen) << approval->identifier.rawValue();
            EXPECT_EQ(approval->project.lock(), project) << approval->identifier.rawValue();
        }
    }
}

} // namespace

TEST(PendingApprovalProject, PointsEveryApprovalToItsScreenAndTheProject) {
    // The middle screen has an empty approval list, which is valid and must not stop the linking
    // of the screen after it.
    auto project = designmodel::decode<PendingApprovalProject>(R"({"_id":"p1","name":"App","screens":[
        {"_id":"s1","approvals":[{"_id":"a1","updatedAt":2,"createdAt":1},{"_id":"a2","updatedAt":2,"createdAt":1}]},
        {"_id":"s2","approvals":[]},
        {"_id":"s3","approvals":[{"_id":"a3","updatedAt":2,"createdAt":1}]}]})");
    EXPECT_EQ(project->name, "App");
    ASSERT_EQ(project->screens().size(), 3u);
    EXPECT_EQ(project->screens()[0]->approvals().size(), 2u);
    EXPECT_EQ(project->screens()[2]->approvals().front()->identifier.rawValue(), "a3");
    expectLinked(project);
}

TEST(PendingApprovalProject, RejectsMissingOrFailingScreens) {
    using Kind = DecodingError::Kind;
    // Errors are not contained at any level: an approval without "updatedAt" fails its screen and
    // with it the whole project.
    const testsupport::DecodingFailureCase cases[] = {
        {"no screens", R"({"_id":"p1"})", Kind::keyNotFound},
        {"screen without approvals", R"({"_id":"p1","screens":[{"_id":"s1"}]})", Kind::keyNotFound},
        {"failing approval", R"({"_id":"p1","screens":[{"_id":"s1","approvals":[{"_id":"a1","createdAt":1}]}]})",
         Kind::keyNotFound},
        {"no identifier", R"({"screens":[]})", Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<PendingApprovalProject>(cases);
}

TEST(PendingApprovalProject, AssignedScreensAreLinked) {
    auto project = PendingApprovalProject::make(Identifier("p1"), std::nullopt, {makeScreen("s1")});
    expectLinked(project);

    // This pointer keeps the replaced screen alive, so its approval can still be examined after
    // the new list is set. The approval goes on pointing to the project it has left.
    auto previous = project->screens().front();
    project->setScreens({makeScreen("s2")});
    expectLinked(project);
    EXPECT_EQ(previous->approvals().front()->project.lock(), project);

    // The callback works on the present list and adds to it. The size is 2, for s2 and s3, because
    // s1 was replaced before.
    project->modifyScreens([](auto& screens) { screens.push_back(makeScreen("s3")); });
    ASSERT_EQ(project->screens().size(), 2u);
    expectLinked(project);
}

TEST(PendingApprovalProject, ANullScreenIsRefusedNamingTheList) {
    try {
        // A valid screen comes first, so the null is found although it is not at the front.
        PendingApprovalProject::make(Identifier("p1"), std::nullopt, {makeScreen("s1"), nullptr});
        ADD_FAILURE() << "a null screen was taken";
    } catch (const ModelKit::NullChildError& error) {
        EXPECT_EQ(error.listName(), "PendingApprovalProject.screens");
    }

    auto project = PendingApprovalProject::make(Identifier("p1"), std::nullopt, {makeScreen("s1")});
    // The callback itself succeeds in pushing the null. The refusal comes from the check on the
    // result, and the project keeps its single screen with its links intact.
    EXPECT_THROW(project->modifyScreens([](auto& screens) { screens.push_back(nullptr); }), ModelKit::NullChildError);
    ASSERT_EQ(project->screens().size(), 1u);
    expectLinked(project);
}

// Links may be set only after the callback has returned. If they were set earlier, the outsider
// would point to a project that never took it. The callback's own exception reaches the caller
// with its type unchanged.
TEST(PendingApprovalProject, AnAbandonedChangeLinksNothingItAdded) {
    auto project = PendingApprovalProject::make(Identifier("p1"), std::nullopt, {makeScreen("s1")});
    auto outsider = makeScreen("s2");
    EXPECT_THROW(project->modifyScreens([&](auto& screens) {
        screens.push_back(outsider);
        throw std::runtime_error("abandoned");
    }),
                 std::runtime_error);
    ASSERT_EQ(project->screens().size(), 1u);
    // A reference that was never set also counts as expired, which is the state expected here.
    EXPECT_TRUE(outsider->approvals().front()->project.expired());
}
