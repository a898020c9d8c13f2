/*
 * Exercises User::Partial, which turns a JSON object into a set of optional user fields. Keys it
 * does not read may hold anything, and null counts as absent. A value of the wrong kind under a
 * key it reads fails the whole decode and reports the path, with faceling as the tolerant
 * exception. The mutable fields are then changed through setters on an already decoded partial.
 */
#include "ModelKit/Partial/UserPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::Identifier;
using ModelKit::User;
using partialtesting::decode;

namespace {

// True when none of the fields holds a value. It tests presence, so a new field on the partial has
// to be added here too, or the first test will not notice it being filled by accident.
bool isEmpty(const User::Partial& user) {
    return !user.identifier() && !user.email() && !user.username() && !user.fullName() && !user.bio() &&
           !user.faceling() && !user.avatarURL() && !user.token() && !user.planIdentifier() &&
           !user.notificationLastReadDate() && !user.notificationSettings() && !user.subscriptionStatus() &&
           !user.willSubscriptionCancelAtPeriodEnd() && !user.emailNotificationsEnabled() &&
           !user.isEligibleForFreeTrial() && !user.didUsePaidPlan();
}

} // namespace

TEST(UserPartial, AbsentNullAndUnreadKeysLeaveEveryFieldEmpty) {
    // The second input sets every key that is read to null. The third gives keys that are not
    // read, many with implausible types, and must decode just like an empty object.
    const char* inputs[] = {
        "{}",
        R"({"_id":null,"email":null,"username":null,"fullName":null,"bio":null,"faceling":null,"avatar":null,
            "token":null,"paymentPlan":null,"notificationLastReadTime":null,"notificationSettings":null,
            "subscriptionStatus":null,"subscriptionCancelAtPeriodEnd":null,"emailNotifications":null,
            "eligibleForTrial":null,"previouslyUsedPaidPlan":null})",
        R"({"status":7,"subscriptionCancelAt":"never","sso":"x","intercomHash":[],"privacyPreferences":1,
            "offers":{},"registeredAt":"x","currentSSOProvider":2,"designTool":3,"profession":4,
            "usedFreeTrial":"x"})",
    };
    for (const auto* input : inputs) {
        EXPECT_TRUE(isEmpty(decode<User::Partial>(input))) << input;
    }
}

TEST(UserPartial, ReadsEveryMirroredField) {
    auto user = decode<User::Partial>(R"({
        "_id":"u1","email":"a@b.c","username":"ann","fullName":"Ann B","bio":"hi","faceling":"jack_o_lantern",
        "avatar":"https://example.com/a.png","token":"t","paymentPlan":"pro","notificationLastReadTime":10,
        "notificationSettings":{"mutedProjects":["p1"]},"subscriptionStatus":"past_due",
        "subscriptionCancelAtPeriodEnd":false,"emailNotifications":true,"eligibleForTrial":false,
        "previouslyUsedPaidPlan":true})");
    EXPECT_EQ(user.identifier(), Identifier("u1"));
    EXPECT_EQ(user.email(), "a@b.c");
    EXPECT_EQ(user.username(), "ann");
    EXPECT_EQ(user.fullName(), "Ann B");
    EXPECT_EQ(user.bio(), "hi");
    EXPECT_EQ(user.faceling(), User::Faceling::jackOLantern);
    EXPECT_EQ(user.avatarURL()->absoluteString(), "https://example.com/a.png");
    EXPECT_EQ(user.token(), "t");
    EXPECT_EQ(user.planIdentifier(), "pro");
    // The bare number 10 is read as an offset from the platform's reference date, not as a Unix
    // time.
    EXPECT_EQ(user.notificationLastReadDate(), platform::Date::sinceReferenceDate(10));
    // Asserted rather than expected, because the next line dereferences the settings.
    ASSERT_TRUE(user.notificationSettings());
    EXPECT_EQ(user.notificationSettings()->mutedProjectIdentifiers, std::vector<Identifier>{Identifier("p1")});
    EXPECT_EQ(user.subscriptionStatus(), User::SubscriptionStatus::pastDue);
    EXPECT_EQ(user.willSubscriptionCancelAtPeriodEnd(), false);
    EXPECT_EQ(user.emailNotificationsEnabled(), true);
    EXPECT_EQ(user.isEligibleForFreeTrial(), false);
    EXPECT_EQ(user.didUsePaidPlan(), true);
}

TEST(UserPartial, AnUnknownFacelingLeavesOnlyTheFacelingEmpty) {
    // Besides a name that matches no case, a number and a list are tried. The identifier before
    // the bad value and the bio after it must both survive.
    for (const auto* faceling : {R"("Sunglasses")", "5", "[]"}) {
        auto user = decode<User::Partial>(std::string(R"({"_id":"u1","faceling":)") + faceling + R"(,"bio":"hi"})");
        EXPECT_FALSE(user.faceling()) << faceling;
        EXPECT_EQ(user.identifier(), Identifier("u1"));
        EXPECT_EQ(user.bio(), "hi");
    }
}

TEST(UserPartial, AValueThatCannotBeReadFailsAtItsKey) {
    // An unknown subscriptionStatus is an error, unlike an unknown faceling. When both email and
    // previouslyUsedPaidPlan are bad, email is the one reported. A payload that is a list or a
    // string instead of an object fails at the root, so its path is empty.
    const partialtesting::FailureCase cases[] = {
        {R"({"email":5})", "email"},
        {R"({"_id":1})", "_id"},
        {R"({"subscriptionStatus":"cancelled"})", "subscriptionStatus"},
        {R"({"avatar":"not a url"})", "avatar"},
        {R"({"notificationLastReadTime":"yesterday"})", "notificationLastReadTime"},
        {R"({"notificationSettings":{"mutedProjects":[1]}})", "notificationSettings.mutedProjects[0]"},
        {R"({"emailNotifications":"yes"})", "emailNotifications"},
        {R"({"email":5,"previouslyUsedPaidPlan":"x"})", "email"},
        {R"(["u1"])", ""},
        {R"("u1")", ""},
    };
    partialtesting::expectFailures<User::Partial>(cases);
}

TEST(UserPartial, OnlyTheMutableFieldsCanBeSet) {
    auto user = decode<User::Partial>(R"({"token":"old"})");
    user.setToken("new");
    user.setPlanIdentifier("team");
    user.setWillSubscriptionCancelAtPeriodEnd(true);
    // The second argument of make becomes the muted styleguides, which the last check reads back.
    user.setNotificationSettings(User::NotificationSettings::make({}, {Identifier("s1")}));
    EXPECT_EQ(user.token(), "new");
    EXPECT_EQ(user.planIdentifier(), "team");
    EXPECT_EQ(user.willSubscriptionCancelAtPeriodEnd(), true);
    EXPECT_EQ(user.notificationSettings()->mutedStyleguideIdentifiers, std::vector<Identifier>{Identifier("s1")});
}
