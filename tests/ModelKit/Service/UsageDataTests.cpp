/*
 * Checks how UsageData decodes its tree of projects, sections, screens and snapshots, and how
 * projects and screens stay linked afterwards. A project owns its screens through a list, and each
 * screen refers back to its project weakly. The list is changed through setScreens or
 * modifyScreens, which keep the back references in step. The later tests cover moving a screen, a
 * change that throws and a null screen.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/UsageData.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

using designmodel::decode;
using ModelKit::UsageData;
using testsupport::DecodingFailureCase;
using testsupport::expectDecodingFailures;
using Kind = platform::json::DecodingError::Kind;

namespace {

constexpr const char* snapshot = R"({"url":"https://cdn.example/s.png","width":375,"height":812})";

// Builds the JSON of one screen by joining text, with no escaping, so the identifier must not
// contain quotes or backslashes. All screens built here share the name and the snapshot.
std::string screen(const std::string& identifier) {
    return R"({"id":")" + identifier + R"(","name":"Home","snapshot":)" + snapshot + "}";
}

// The screens are passed as ready JSON: one object, or several already joined with commas.
std::string project(const std::string& identifier, const std::string& screens) {
    return R"({"id":")" + identifier + R"(","name":"App","screens":[)" + screens + "]}";
}

} // namespace

TEST(UsageData, DecodesProjectsSectionsScreensAndSnapshots) {
    auto usageData = decode<UsageData>(R"({"projects":[{"id":"p1","name":"App","section":{"id":"s1","name":"Flows"},
        "screens":[)" + screen("a") + "," +
                                       screen("b") + R"(]}]})");
    // Fatal, as the next line indexes the list. The same holds for the check on the number of
    // screens below.
    ASSERT_EQ(usageData->projects.size(), 1u);
    const auto& project = *usageData->projects[0];
    EXPECT_EQ(project.identifier.rawValue(), "p1");
    ASSERT_TRUE(project.section);
    EXPECT_EQ(project.section->name, "Flows");
    ASSERT_EQ(project.screens().size(), 2u);
    EXPECT_EQ(project.screens()[1]->identifier.rawValue(), "b");
    EXPECT_EQ(project.screens()[0]->snapshot->url.absoluteString(), "https://cdn.example/s.png");
    // Width and height are separate keys in the JSON but are read into one Size. The inner
    // parentheses keep the macro from splitting the braces at the comma.
    EXPECT_EQ(project.screens()[0]->snapshot->size, (platform::Size{375, 812}));
}

// A section may be null and a screen's name may be missing. The lists themselves are required but
// may be empty, as the second project and the last line show.
TEST(UsageData, OptionalFieldsMayBeAbsentOrNull) {
    auto usageData = decode<UsageData>(R"({"projects":[{"id":"p","name":"A","section":null,"screens":[
        {"id":"s","snapshot":{"url":"https://cdn.example/s.png","width":1,"height":2}}]},
        {"id":"q","name":"B","screens":[]}]})");
    EXPECT_FALSE(usageData->projects[0]->section);
    EXPECT_FALSE(usageData->projects[0]->screens()[0]->name);
    EXPECT_TRUE(usageData->projects[1]->screens().empty());
    EXPECT_TRUE(decode<UsageData>(R"({"projects":[]})")->projects.empty());
}

// Nothing is skipped or replaced by a default: a fault in one nested snapshot fails the decoding
// of the whole tree. A relative URL such as "s.png" is a string of the right type, so it is
// reported as corrupted data and not as a type mismatch.
TEST(UsageData, AnyFailureFailsTheWholeUsageData) {
    const DecodingFailureCase cases[] = {
        {"no projects", "{}", Kind::keyNotFound},
        {"project without screens", R"({"projects":[{"id":"p","name":"A"}]})", Kind::keyNotFound},
        {"screen name is a number",
         R"({"projects":[{"id":"p","name":"A","screens":[{"id":"s","name":1,"snapshot":{"url":"https://a.b/c","width":1,"height":2}}]}]})",
         Kind::typeMismatch},
        {"snapshot without height",
         R"({"projects":[{"id":"p","name":"A","screens":[{"id":"s","snapshot":{"url":"https://a.b/c","width":1}}]}]})",
         Kind::keyNotFound},
        {"section without name", R"({"projects":[{"id":"p","name":"A","section":{"id":"s"},"screens":[]}]})",
         Kind::keyNotFound},
        {"relative snapshot url",
         R"({"projects":[{"id":"p","name":"A","screens":[{"id":"s","snapshot":{"url":"s.png","width":1,"height":2}}]}]})",
         Kind::dataCorrupted},
    };
    expectDecodingFailures<UsageData>(cases);
}

TEST(UsageData, ScreensPointBackToTheProjectThatListsThem) {
    auto usageData =
        decode<UsageData>(R"({"projects":[)" + project("A", screen("s1")) + "," + project("B", screen("s2")) + "]}");
    auto projectA = usageData->projects[0];
    auto projectB = usageData->projects[1];
    auto movedScreen = projectA->screens()[0];
    EXPECT_EQ(movedScreen->project.lock(), projectA);

    // Adding the screen to B's list makes B its project, but doesn't touch A's list. For a while
    // both lists hold the same screen: A has s1, B has s2 and s1, and s1 points to B.
    projectB->modifyScreens([&](auto& screens) { screens.push_back(movedScreen); });
    EXPECT_EQ(movedScreen->project.lock(), projectB);
    EXPECT_EQ(projectA->screens().size(), 1u) << "the old project keeps the screen until its own list changes";

    auto keptScreen = projectB->screens()[0];
    // These three pointers are the last owners of the projects. With them gone, the kept screen
    // survives but its project doesn't, which shows that the back reference doesn't own. An owning
    // one would form a cycle, and neither object would ever be freed.
    usageData.reset();
    projectA.reset();
    projectB.reset();
    EXPECT_TRUE(keptScreen->project.expired());
}

// A change that throws must leave no trace, in the list or in the screens.
TEST(UsageData, AnAbandonedChangeOfScreensLeavesListAndBackReferencesAgreeing) {
    auto usageData =
        decode<UsageData>(R"({"projects":[)" + project("A", screen("s1")) + "," + project("B", screen("s2")) + "]}");
    auto projectA = usageData->projects[0];
    auto projectB = usageData->projects[1];
    auto wandering = projectA->screens()[0];

    // The screen is added before the throw, so the test would catch a version that edits the list
    // in place without undoing it. The exception must also reach the caller.
    EXPECT_THROW(projectB->modifyScreens([&](auto& screens) {
        screens.push_back(wandering);
        throw std::runtime_error("abandoned");
    }),
                 std::runtime_error);

    ASSERT_EQ(projectB->screens().size(), 1u);
    EXPECT_EQ(projectB->screens()[0]->identifier.rawValue(), "s2");
    // The back reference must still name A. Pointing it to B would leave the screen claiming a
    // project whose list doesn't hold it.
    EXPECT_EQ(wandering->project.lock(), projectA);
}

TEST(UsageData, ANullScreenIsRefusedNamingTheList) {
    // The leading :: is needed because the variable being declared is already in scope in its own
    // initialiser and hides the function of the same name.
    auto project = decode<UsageData>(R"({"projects":[)" + ::project("A", screen("s1")) + "]}")->projects[0];
    auto kept = project->screens()[0];
    // std::function gives the two lambdas one type, so they can share an array. Both ways of
    // changing the list must refuse a null.
    const std::function<void()> refusals[] = {
        [&] { project->setScreens({nullptr}); },
        [&] { project->modifyScreens([](auto& screens) { screens.push_back(nullptr); }); },
    };
    for (const auto& refuse : refusals) {
        try {
            refuse();
            // Records the failure without returning, so the other way of changing the list is
            // still tried.
            ADD_FAILURE() << "a null screen was taken";
        } catch (const ModelKit::NullChildError& error) {
            EXPECT_EQ(error.listName(), "UsageData.Project.screens");
        }
        // The refused change must leave the list as it was, with the very same screen object. The
        // size check is fatal because the next line indexes the list.
        ASSERT_EQ(project->screens().size(), 1u);
        EXPECT_EQ(project->screens()[0], kept);
    }
}
