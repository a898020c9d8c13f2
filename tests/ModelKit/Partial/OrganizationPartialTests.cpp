/*
 * Checks the decoding of partial organizations, their sections and the links inside those
 * sections. Organization fields fall into two groups: an unknown role or subscription status is
 * left empty, while an unknown status or trial status fails the payload. Sections accept missing
 * keys but decode their links in full, so a link that is fine as a partial can still fail a
 * section. Successful decodes are read through optional getters and failures are compared by
 * coding path.
 */
#include "ModelKit/Partial/OrganizationPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::BarrelMember;
using ModelKit::Identifier;
using ModelKit::Organization;
using partialtesting::decode;
using platform::Date;

namespace {

// True only if none of the listed optionals holds a value. A getter missing from this list would
// go unchecked in the test below, so a new field on the partial has to be added here as well.
bool isEmpty(const Organization::Partial& organization) {
    return !organization.identifier() && !organization.name() && !organization.logoURL() &&
           !organization.minRoleForMemberManagement() && !organization.planIdentifier() && !organization.status() &&
           !organization.subscriptionStatus() && !organization.subscriptionCancellationDate() &&
           !organization.willSubscriptionCancelAtPeriodEnd() && !organization.trialEndDate() &&
           !organization.freeTrialFrozenExpireDate() && !organization.freeTrialStatus();
}

} // namespace

TEST(OrganizationPartial, AbsentNullAndUnreadKeysLeaveEveryFieldEmpty) {
    // The last input gives unread keys values of unlikely types, such as a number for sections,
    // and expects them neither to fail the decode nor to fill a field.
    const char* inputs[] = {
        "{}",
        R"({"_id":null,"name":null,"logo":null,"minRoleForMemberManagement":null,"paymentPlan":null,"status":null,
            "subscriptionStatus":null,"subscriptionCancelAt":null,"subscriptionCancelAtPeriodEnd":null,
            "trialEndDate":null,"freeTrialFrozenExpireDate":null,"freeTrialStatus":null})",
        R"({"noteTypes":1,"projectLimit":"x","sso":2,"workflowStatuses":3,"sectionIds":4,"sections":5})",
    };
    for (const auto* input : inputs) {
        EXPECT_TRUE(isEmpty(decode<Organization::Partial>(input))) << input;
    }
}

// Several JSON keys differ from their getters: logo fills logoURL, paymentPlan fills
// planIdentifier and subscriptionCancelAt fills subscriptionCancellationDate. The three dates use
// 1, 2 and 3, so mixing up two of them would fail the test.
TEST(OrganizationPartial, ReadsEveryMirroredField) {
    auto organization = decode<Organization::Partial>(R"({"_id":"o1","name":"Acme","logo":"https://x.y/l.png",
        "minRoleForMemberManagement":"admin","paymentPlan":"team","status":"frozen","subscriptionStatus":"past_due",
        "subscriptionCancelAt":1,"subscriptionCancelAtPeriodEnd":true,"trialEndDate":2,
        "freeTrialFrozenExpireDate":3,"freeTrialStatus":"finished_with_purchase"})");
    EXPECT_EQ(organization.identifier(), Identifier("o1"));
    EXPECT_EQ(organization.name(), "Acme");
    EXPECT_EQ(organization.logoURL()->absoluteString(), "https://x.y/l.png");
    EXPECT_EQ(organization.minRoleForMemberManagement(), BarrelMember::Role::admin);
    // The plan is compared as plain text, unlike the statuses around it, which map to enum values.
    EXPECT_EQ(organization.planIdentifier(), "team");
    EXPECT_EQ(organization.status(), Organization::Status::frozen);
    EXPECT_EQ(organization.subscriptionStatus(), Organization::SubscriptionStatus::pastDue);
    EXPECT_EQ(organization.subscriptionCancellationDate(), Date::sinceReferenceDate(1));
    EXPECT_EQ(organization.willSubscriptionCancelAtPeriodEnd(), true);
    EXPECT_EQ(organization.trialEndDate(), Date::sinceReferenceDate(2));
    EXPECT_EQ(organization.freeTrialFrozenExpireDate(), Date::sinceReferenceDate(3));
    EXPECT_EQ(organization.freeTrialStatus(), Organization::TrialStatus::finishedWithPurchase);
    // Clearing through the setters leaves the fields as if their keys had been absent.
    organization.setFreeTrialStatus(std::nullopt);
    organization.setTrialEndDate(std::nullopt);
    EXPECT_FALSE(organization.freeTrialStatus() || organization.trialEndDate());
}

// Neither "bishop" nor "lapsed" maps to a known value, yet the plan next to them is still read, so
// the tolerance covers just the affected field.
TEST(OrganizationPartial, UnknownRoleAndSubscriptionStatusLeaveThoseEmpty) {
    auto organization = decode<Organization::Partial>(
        R"({"_id":"o1","minRoleForMemberManagement":"bishop","subscriptionStatus":"lapsed","paymentPlan":"team"})");
    EXPECT_FALSE(organization.minRoleForMemberManagement());
    EXPECT_FALSE(organization.subscriptionStatus());
    EXPECT_EQ(organization.planIdentifier(), "team");
}

// These two enums are strict, in contrast to the role and subscription status above. Code that
// sends a new value for either would make the whole organization undecodable.
TEST(OrganizationPartial, UnknownStatusOrTrialStatusFails) {
    const partialtesting::FailureCase cases[] = {
        {R"({"status":"closed"})", "status"},
        {R"({"freeTrialStatus":"closed"})", "freeTrialStatus"},
        // the period-end flag is read before the cancellation date
        {R"({"subscriptionCancelAt":"soon","subscriptionCancelAtPeriodEnd":"yes"})", "subscriptionCancelAtPeriodEnd"},
        {R"({"logo":"not a url"})", "logo"},
    };
    partialtesting::expectFailures<Organization::Partial>(cases);
}

// Missing keys are fine at section level, but a link without its _id is rejected at links[0],
// because links are decoded in their full form.
TEST(OrganizationSectionPartial, ReadsFullLinks) {
    auto empty = decode<Organization::Section::Partial>("{}");
    EXPECT_FALSE(empty.identifier() || empty.name() || empty.description() || empty.links() ||
                 empty.projectIdentifiers());
    auto section = decode<Organization::Section::Partial>(
        R"({"_id":"s1","name":"Web","links":[{"_id":"l1","title":"Docs","url":"https://x.y"}],"projects":["p1"]})");
    EXPECT_EQ(section.identifier(), Identifier("s1"));
    // The JSON key for a link's name is title.
    EXPECT_EQ(section.links()->front()->name, "Docs");
    EXPECT_EQ(section.projectIdentifiers(), std::vector<Identifier>{Identifier("p1")});
    const partialtesting::FailureCase cases[] = {
        {R"({"links":[{"title":"Docs","url":"https://x.y"}]})", "links[0]"},
        {R"({"projects":[1]})", "projects[0]"},
    };
    partialtesting::expectFailures<Organization::Section::Partial>(cases);
}

// The same link without an _id that fails inside a section is accepted here, since this is the
// partial form. A malformed URL still fails it.
TEST(OrganizationSectionLinkPartial, ReadsWhateverFieldsAreThere) {
    auto link = decode<Organization::Section::Link::Partial>(R"({"title":"Docs"})");
    EXPECT_EQ(link.name(), "Docs");
    EXPECT_FALSE(link.identifier() || link.url());
    const partialtesting::FailureCase cases[] = {{R"({"url":"not a url"})", "url"}};
    partialtesting::expectFailures<Organization::Section::Link::Partial>(cases);
}
