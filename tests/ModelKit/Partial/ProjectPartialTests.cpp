/*
 * Checks the decoding of partial projects, which read a fixed set of keys and ignore the many
 * others a project payload may carry. Status and density scale are lenient and become empty when
 * unreadable, while values such as the public flag, thumbnail, members and member limit fail the
 * payload. The failure cases place two bad values in one object to pin which is read first,
 * whatever their order in the JSON.
 */
#include "ModelKit/Partial/ProjectPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::Barrel;
using ModelKit::BarrelMember;
using ModelKit::Identifier;
using ModelKit::Project;
using partialtesting::decode;
using platform::Date;

namespace {

// Lists the optional getters by hand, so a field added to the partial must be added here too, or
// the test below would not notice it being filled.
bool isEmpty(const Project::Partial& project) {
    return !project.identifier() && !project.name() && !project.description() && !project.status() &&
           !project.createDate() && !project.updateDate() && !project.densityScale() && !project.members() &&
           !project.thumbnailURL() && !project.isPublic() && !project.styleguideLink() && !project.maxMemberCount();
}

} // namespace

TEST(ProjectPartial, AbsentNullAndUnreadKeysLeaveEveryFieldEmpty) {
    // The last input gives a number to every key the partial does not read. Many of these would
    // normally be lists or objects, so reading one strictly would fail the decode.
    const char* inputs[] = {
        "{}",
        R"({"_id":null,"name":null,"description":null,"status":null,"created":null,"updated":null,
            "densityScale":null,"users":null,"thumbnail":null,"public":null,"styleguideLink":null,
            "maxUserLimit":null})",
        R"({"type":1,"colors":2,"textStyles":3,"spacingSections":4,"componentSections":5,"remPreferences":6,
            "integration":7,"connectedComponents":8,"workflowStatus":9,"metadata":10,"flows":11,"latestSource":12,
            "variableCollections":13,"noteTypes":14,"sections":15,"screens":16,"variantGroups":17,"kind":18,
            "componentAnnotations":19,"tags":20,"tagGroups":21})",
    };
    for (const auto* input : inputs) {
        EXPECT_TRUE(isEmpty(decode<Project::Partial>(input))) << input;
    }
}

// The JSON names differ from the getters in places: users fills members, and maxUserLimit fills
// maxMemberCount. Created and updated get different numbers so that a swap would show.
TEST(ProjectPartial, ReadsEveryMirroredField) {
    auto project = decode<Project::Partial>(R"({"_id":"p1","name":"App","description":"Mobile","status":"archived",
        "created":1,"updated":2,"densityScale":3,"users":[{"user":{"_id":"u1"},"role":"owner"}],
        "thumbnail":"https://x.y/t.png","public":true,"styleguideLink":{"styleguide":{"_id":"sg1"},"status":"active"},
        "maxUserLimit":25})");
    EXPECT_EQ(project.identifier(), Identifier("p1"));
    EXPECT_EQ(project.name(), "App");
    EXPECT_EQ(project.description(), "Mobile");
    EXPECT_EQ(project.status(), Barrel::Status::archived);
    EXPECT_EQ(project.createDate(), Date::sinceReferenceDate(1));
    EXPECT_EQ(project.updateDate(), Date::sinceReferenceDate(2));
    EXPECT_EQ(project.densityScale(), 3);
    ASSERT_EQ(project.members()->size(), 1u);
    EXPECT_EQ(project.members()->front().role(), BarrelMember::Role::owner);
    EXPECT_EQ(project.thumbnailURL()->absoluteString(), "https://x.y/t.png");
    EXPECT_EQ(project.isPublic(), true);
    EXPECT_EQ(project.styleguideLink()->styleguideIdentifier, Identifier("sg1"));
    EXPECT_EQ(project.maxMemberCount(), 25);
    // An empty optional clears the limit again, just as if maxUserLimit had not been sent.
    project.setMaxMemberCount(std::nullopt);
    EXPECT_FALSE(project.maxMemberCount());
}

// "deleted" is no known status and "2x" is no number, but both are dropped without an error, and
// the created date is still read.
TEST(ProjectPartial, AnUnknownStatusAndATextDensityScaleLeaveOnlyThoseEmpty) {
    auto project = decode<Project::Partial>(R"({"_id":"p1","status":"deleted","densityScale":"2x","created":1})");
    EXPECT_FALSE(project.status());
    EXPECT_FALSE(project.densityScale());
    EXPECT_EQ(project.identifier(), Identifier("p1"));
    EXPECT_EQ(project.createDate(), Date::sinceReferenceDate(1));
    EXPECT_FALSE(project.updateDate());
}

// The first member has a role and no user and is accepted, so the path points to index 1. A
// styleguide link without its styleguide is reported at the link itself. A limit of 2.5 fails
// because the limit must be a whole number.
TEST(ProjectPartial, FailsAtTheFirstBadValueInReadingOrder) {
    const partialtesting::FailureCase cases[] = {
        {R"({"users":[{"role":"admin"},{"user":3}]})", "users[1].user"},
        {R"({"styleguideLink":{"status":"active"}})", "styleguideLink"},
        {R"({"public":"yes"})", "public"},
        // the member limit is read after the project's own keys
        {R"({"maxUserLimit":2.5,"public":"yes"})", "public"},
        {R"({"maxUserLimit":2.5})", "maxUserLimit"},
        {R"({"thumbnail":"not a url","public":"yes"})", "thumbnail"},
        {"[]", ""},
    };
    partialtesting::expectFailures<Project::Partial>(cases);
}
