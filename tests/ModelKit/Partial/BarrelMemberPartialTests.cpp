/*
 * Decodes JSON payloads into a partial barrel member and checks how differently its keys treat bad
 * values. An unreadable role or restriction is dropped and the rest is kept, but an unreadable
 * user fails the member, and with it the list that holds the member.
 */
#include "ModelKit/Partial/BarrelMemberPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ModelKit::BarrelMember;
using ModelKit::Identifier;
using partialtesting::decode;

TEST(BarrelMemberPartial, AbsentNullAndUnreadKeysLeaveEveryFieldEmpty) {
    for (const auto* input : {"{}", R"({"user":null,"role":null,"restricted":null})", R"({"tags":5})"}) {
        auto member = decode<BarrelMember::Partial>(input);
        EXPECT_FALSE(member.user() || member.role() || member.isRestricted()) << input;
    }
}

TEST(BarrelMemberPartial, ReadsThePartialUserTheRoleAndTheRestriction) {
    auto member = decode<BarrelMember::Partial>(
        R"({"user":{"_id":"u1","faceling":"nobody"},"role":"rook","tags":["a"],"restricted":true})");
    EXPECT_EQ(member.user()->identifier(), Identifier("u1"));
    // The user is partial too: the unknown word "nobody" empties this one field, and the
    // identifier beside it is still read.
    EXPECT_FALSE(member.user()->faceling());
    EXPECT_EQ(member.role(), BarrelMember::Role::rook);
    EXPECT_EQ(member.isRestricted(), true);
    member.setIsRestricted(std::nullopt);
    // Checks that no value is held. A restriction set to false would be present and would fail
    // this line.
    EXPECT_FALSE(member.isRestricted());
}

TEST(BarrelMemberPartial, AnUnreadableRoleOrRestrictionLeavesItEmpty) {
    auto member = decode<BarrelMember::Partial>(R"({"user":{"_id":"u1"},"role":"bishop","restricted":"yes"})");
    EXPECT_FALSE(member.role());
    EXPECT_FALSE(member.isRestricted());
    EXPECT_EQ(member.user()->identifier(), Identifier("u1"));
}

TEST(BarrelMemberPartial, AnUnreadableUserFailsTheMemberAndEveryListOfThem) {
    // The leniency towards an unknown role does not extend to the user's subscription status:
    // "lapsed" fails, and the path runs through the user.
    const partialtesting::FailureCase cases[] = {
        {R"({"user":5})", "user"},
        {R"({"user":{"subscriptionStatus":"lapsed"}})", "user.subscriptionStatus"},
    };
    partialtesting::expectFailures<BarrelMember::Partial>(cases);
    // The first member is readable, yet no list results: decoding fails at the second, and the
    // path starts with its zero-based position.
    EXPECT_EQ(partialtesting::failurePath<std::vector<BarrelMember::Partial>>(
                  R"([{"user":{"_id":"u1"}},{"role":"admin","user":{"email":1}}])"),
              "[1].user.email");
}
