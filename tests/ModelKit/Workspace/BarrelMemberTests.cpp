/*
 * Covers a container's member: its JSON form, which of its keys are lenient or strict, and its
 * link back to the container. The coding tests wrap one fixed user object with at most a few
 * further keys, decode the text and compare the encoded result character by character. Only the
 * last test builds a member and a container in memory, to show that the link doesn't own its
 * target.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Workspace/BarrelMember.hpp"
#include "ModelKit/WorkspaceTesting.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::BarrelMember;
using ModelKit::Identifier;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

constexpr const char* user = R"("user":{"_id":"u1","email":"a@b.c"})";

std::shared_ptr<BarrelMember> decodeMember(const std::string& text) {
    return decodeText<std::shared_ptr<BarrelMember>>(text);
}

// A member object with its user and one more member.
std::string memberWith(const std::string& member) {
    // The comma is added only when there is something to follow it, so an empty argument yields an
    // object with the user alone.
    return std::string("{") + user + (member.empty() ? "" : "," + member) + "}";
}

} // namespace

TEST(BarrelMember, UserAloneRoundTrips) {
    auto member = decodeMember(memberWith(""));
    EXPECT_EQ(member->user->email, "a@b.c");
    EXPECT_FALSE(member->role || member->tags || member->isRestricted);
    EXPECT_TRUE(member->barrel.expired());
    EXPECT_EQ(encodeToText(member), memberWith(""));
}

TEST(BarrelMember, EveryKeyRoundTrips) {
    // The keys stand in the order the encoder writes them, because the texts are compared exactly.
    // The empty list and the false flag must survive as values distinct from absent ones.
    const auto text = memberWith(R"("role":"queen","tags":[],"restricted":false)");
    auto member = decodeMember(text);
    EXPECT_EQ(member->role, BarrelMember::Role::queen);
    EXPECT_EQ(member->tags, std::vector<std::string>{});
    EXPECT_EQ(member->isRestricted, false);
    EXPECT_EQ(encodeToText(member), text);
}

TEST(BarrelMember, RoleThatIsNoRoleIsLeftEmpty) {
    // Matching is case-sensitive, and a value of the wrong type counts as no role instead of an
    // error. The unknown text isn't kept, so writing drops the key.
    const char* members[] = {R"("role":"Queen")", R"("role":"bishop")", R"("role":3)", R"("role":null)"};
    for (const auto* role : members) {
        auto member = decodeMember(memberWith(role));
        EXPECT_FALSE(member->role) << role;
        EXPECT_EQ(encodeToText(member), memberWith("")) << role;
    }
}

TEST(BarrelMember, UnreadableKeysFailTheMember) {
    using Kind = DecodingError::Kind;
    // The last element is the expected path to the failure. A missing key is reported at the
    // object that lacks it, hence the empty path for a missing user, while a bad list element adds
    // its index, as in tags, [0].
    testsupport::expectDecodingFailuresAt<BarrelMember>({
        {"{}", Kind::keyNotFound, {}},
        {R"({"user":null})", Kind::valueNotFound, {"user"}},
        {R"({"user":{"email":"a@b.c"}})", Kind::keyNotFound, {"user"}},
        {R"({"user":{"_id":"u1"},"restricted":"yes"})", Kind::typeMismatch, {"restricted"}},
        {R"({"user":{"_id":"u1"},"tags":"design"})", Kind::typeMismatch, {"tags"}},
        {R"({"user":{"_id":"u1"},"tags":[1]})", Kind::typeMismatch, {"tags", "[0]"}},
    });
}

TEST(BarrelMember, ContainerReferenceDoesNotKeepTheContainer) {
    auto member =
        BarrelMember::make(ModelKit::User::make(Identifier("u1"), "a@b.c"));
    auto container = ModelKit::Barrel::make({.identifier = Identifier("B"), .name = "Kit", .members = {member}});
    EXPECT_EQ(member->barrel.lock(), container);
    // This drops the only owning pointer to the container. The member is still held here, so an
    // owning link back would keep the container alive and the next check would fail.
    container.reset();
    EXPECT_TRUE(member->barrel.expired());
}
