/*
 * Covers how Organization, its sections and their links are decoded, encoded and tied together.
 * The JSON tests split the keys into two groups: a few status-like keys and the sign-on block are
 * dropped when unreadable, while the others tested here fail the whole organization. Encoding is
 * compared as exact text, including which identifiers are left out. The last test follows the weak
 * pointer from a section to its organization through decoding, assignment, modification in place
 * and direct construction.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Workspace/Organization.hpp"

#include <gtest/gtest.h>

#include <string>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Identifier;
using ModelKit::Organization;

namespace {

// Serves both as input and as expected output, so its keys must stay in the order the encoder
// writes them and its identifier must not be a local one like "MACOS-1".
constexpr const char* section = R"({"_id":"S1","name":"Team","links":[],"projects":["P1"]})";

// The members text is spliced in right after the name, so it has to start with a comma.
std::string organizationWith(const std::string& members) {
    return std::string(R"({"_id":"O","name":"Acme")") + members + "}";
}

// Only the identifier varies; no organization is passed in, so a back pointer seen later must come
// from the organization that received the section.
std::shared_ptr<Organization::Section> makeSection(const char* identifier) {
    return Organization::Section::make(Identifier(identifier), "N", std::nullopt, {}, {});
}

} // namespace

TEST(Organization, BareOrganizationWritesItsNameAndANullPlan) {
    auto organization = designmodel::decode<Organization>(R"({"_id":"O","name":"Acme"})");
    EXPECT_EQ(organization->identifier, Identifier("O"));
    EXPECT_FALSE(organization->status || organization->noteKinds || organization->logoURL ||
                 organization->planIdentifier || organization->projectLimit || organization->subscriptionStatus ||
                 organization->minRoleForMemberManagement || organization->willSubscriptionCancelAtPeriodEnd ||
                 organization->subscriptionCancellationDate || organization->singleSignOn ||
                 organization->workflowStatuses || organization->sectionIdentifiers || organization->sections() ||
                 organization->trialEndDate || organization->freeTrialFrozenExpireDate ||
                 organization->freeTrialStatus);
    // An absent payment plan is written as an explicit null, unlike the other absent fields, which
    // leave no key at all.
    EXPECT_EQ(platform::json::encodeToText(organization), R"({"name":"Acme","paymentPlan":null})");
}

TEST(Organization, WritesItsKeysInOrderAndNeverItsIdentifier) {
    // Gives the keys in another order than the encoder uses, with name ahead of status, so the
    // comparison shows that the output order is fixed by the encoder.
    const std::string full = organizationWith(
        R"(,"status":"frozen","noteTypes":[{"_id":"K","name":"Bug","color":{"r":1,"g":2,"b":3,"a":1}}],)"
        R"("logo":"https://example.com/logo.png","paymentPlan":"team","projectLimit":5,)"
        R"("subscriptionStatus":"past_due","subscriptionCancelAtPeriodEnd":true,"subscriptionCancelAt":10,)"
        R"("sso":{"provider":{"identifier":"okta","type":"saml"}},)"
        R"("workflowStatuses":[{"_id":"W","name":"Done","color":{"r":0,"g":0,"b":0,"a":1}}],)"
        R"("minRoleForMemberManagement":"admin","sectionIds":["S9"],"sections":[)" +
        std::string(section) +
        R"(],"trialEndDate":20,"freeTrialFrozenExpireDate":30,)"
        R"("freeTrialStatus":"finished_with_purchase")");
    // Apart from the missing _id and the moved name, the difference lies in noteTypes: a note kind
    // is written with its colour alone, while a workflow status keeps its identifier and name.
    const std::string fullWritten =
        R"({"status":"frozen","name":"Acme","noteTypes":[{"color":{"r":1,"g":2,"b":3,"a":1}}],)"
        R"("logo":"https://example.com/logo.png","paymentPlan":"team","projectLimit":5,)"
        R"("subscriptionStatus":"past_due","subscriptionCancelAtPeriodEnd":true,"subscriptionCancelAt":10,)"
        R"("sso":{"provider":{"identifier":"okta","type":"saml"}},)"
        R"("workflowStatuses":[{"_id":"W","name":"Done","color":{"r":0,"g":0,"b":0,"a":1}}],)"
        R"("minRoleForMemberManagement":"admin","sectionIds":["S9"],"sections":[)" +
        std::string(section) +
        R"(],"trialEndDate":20,"freeTrialFrozenExpireDate":30,)"
        R"("freeTrialStatus":"finished_with_purchase"})";
    // The third entry is the expected output where it differs from the input. The strings behind
    // c_str() are named locals, so the pointers stay valid through the call below.
    const RoundTripCase cases[] = {
        {"every key", full.c_str(), fullWritten.c_str()},
        {"local identifier", R"({"_id":"MACOS-1","name":"A","paymentPlan":null})",
         R"({"name":"A","paymentPlan":null})"},
        {"null optionals", R"({"_id":"O","name":"A","logo":null,"sections":null,"trialEndDate":null})",
         R"({"name":"A","paymentPlan":null})"},
    };
    designmodel::expectRoundTrips<Organization>(cases);
}

// Five keys are forgiving: status, subscriptionStatus, freeTrialStatus, sso and
// minRoleForMemberManagement. A value of the wrong type, case or spelling leaves that field unset
// and must not disturb the rest of the organization.
TEST(Organization, LenientKeysLeaveTheirFieldAbsent) {
    struct Case {
        const char* members;
        bool expectSignOn;
    };
    // Sign-on is kept or dropped as a whole. It needs a provider with both identifier and type,
    // and a bad sessionDuration discards it even when the provider is complete, as the fourth row
    // shows.
    const Case cases[] = {
        {R"(,"status":"FROZEN","subscriptionStatus":"pastDue","freeTrialStatus":1,"sso":{"sessionDuration":5},)"
         R"("minRoleForMemberManagement":"Admin")",
         false},
        {R"(,"status":7,"subscriptionStatus":null,"freeTrialStatus":"used","sso":"okta",)"
         R"("minRoleForMemberManagement":2)",
         false},
        {R"(,"sso":{"provider":{"identifier":"okta"}})", false},
        {R"(,"sso":{"provider":{"identifier":"okta","type":"saml"},"sessionDuration":"long"})", false},
        {R"(,"sso":{"provider":{"identifier":"okta","type":"saml"}})", true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.members);
        auto organization = designmodel::decode<Organization>(organizationWith(testCase.members));
        // The rows that carry only sso pass this check simply because the other keys are absent.
        EXPECT_FALSE(organization->status || organization->subscriptionStatus || organization->freeTrialStatus ||
                     organization->minRoleForMemberManagement);
        EXPECT_EQ(organization->singleSignOn != nullptr, testCase.expectSignOn);
        EXPECT_EQ(organization->name, "Acme");
    }
    // Counterpart to the rows above: with the exact spellings the same keys do yield values. For
    // example, "past_due" is read here, while "pastDue" was dropped in the first row.
    auto organization = designmodel::decode<Organization>(organizationWith(
        R"(,"status":"frozen","subscriptionStatus":"past_due","freeTrialStatus":"finished_with_purchase",)"
        R"("minRoleForMemberManagement":"king")"));
    EXPECT_EQ(organization->status, Organization::Status::frozen);
    EXPECT_EQ(organization->subscriptionStatus, Organization::SubscriptionStatus::pastDue);
    EXPECT_EQ(organization->freeTrialStatus, Organization::TrialStatus::finishedWithPurchase);
    EXPECT_EQ(organization->minRoleForMemberManagement, ModelKit::BarrelMember::Role::king);
}

// A bad value under one of these keys, even deep inside a section's link, makes the whole decoding
// fail. This is the opposite of the forgiving keys tested above.
TEST(Organization, OtherKeysFailTheOrganization) {
    const std::string limitAsText = organizationWith(R"(,"projectLimit":"5")");
    // A JSON number that is not whole has the right type but an unusable value, hence
    // dataCorrupted, whereas the text "5" is a typeMismatch.
    const std::string fractionalLimit = organizationWith(R"(,"projectLimit":5.5)");
    const std::string logoAsNumber = organizationWith(R"(,"logo":5)");
    const std::string logoNoAddress = organizationWith(R"(,"logo":"")");
    const std::string planAsNumber = organizationWith(R"(,"paymentPlan":1)");
    const std::string noteKindWithoutColour = organizationWith(R"(,"noteTypes":[{"_id":"K","name":"Bug"}])");
    // Sections must carry both lists even when they are empty; leaving one out is an error and is
    // not read as an empty list.
    const std::string sectionWithoutLinks = organizationWith(R"(,"sections":[{"_id":"S","name":"N","projects":[]}])");
    const std::string sectionWithoutProjects = organizationWith(R"(,"sections":[{"_id":"S","name":"N","links":[]}])");
    const std::string linkWithoutTitle = organizationWith(
        R"(,"sections":[{"_id":"S","name":"N","links":[{"_id":"L","url":"https://a.b"}],"projects":[]}])");
    const std::string linkUrlAsNumber = organizationWith(
        R"(,"sections":[{"_id":"S","name":"N","links":[{"_id":"L","title":"T","url":3}],"projects":[]}])");
    const std::string sectionIdentifiersAsText = organizationWith(R"(,"sectionIds":"S")");
    const std::string trialEndAsText = organizationWith(R"(,"trialEndDate":"soon")");
    const DecodingFailureCase cases[] = {
        {"without _id", R"({"name":"Acme"})", Kind::keyNotFound},
        {"without name", R"({"_id":"O"})", Kind::keyNotFound},
        {"project limit as text", limitAsText.c_str(), Kind::typeMismatch},
        {"fractional project limit", fractionalLimit.c_str(), Kind::dataCorrupted},
        {"logo as number", logoAsNumber.c_str(), Kind::typeMismatch},
        {"logo that is no address", logoNoAddress.c_str(), Kind::dataCorrupted},
        {"plan as number", planAsNumber.c_str(), Kind::typeMismatch},
        {"note kind without colour", noteKindWithoutColour.c_str(), Kind::keyNotFound},
        {"section without links", sectionWithoutLinks.c_str(), Kind::keyNotFound},
        {"section without projects", sectionWithoutProjects.c_str(), Kind::keyNotFound},
        {"link without title", linkWithoutTitle.c_str(), Kind::keyNotFound},
        {"link address as number", linkUrlAsNumber.c_str(), Kind::typeMismatch},
        {"section identifiers as text", sectionIdentifiersAsText.c_str(), Kind::typeMismatch},
        {"trial end as text", trialEndAsText.c_str(), Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Organization>(cases);
}

TEST(Organization, SectionsAndLinksRoundTrip) {
    // Sections, unlike the organization, do write their own _id, unless it is local. The rule does
    // not reach into the projects list, where "MACOS-2" is written back unchanged.
    const RoundTripCase sections[] = {
        {"empty lists", R"({"_id":"S","name":"N","links":[],"projects":[]})"},
        {"description and links",
         R"({"_id":"S","name":"N","description":"D","links":[{"_id":"L","title":"Docs","url":"https://a.b/c"}],)"
         R"("projects":["P1","MACOS-2"]})"},
        {"null description", R"({"_id":"S","name":"N","description":null,"links":[],"projects":[]})",
         R"({"_id":"S","name":"N","links":[],"projects":[]})"},
        {"local identifiers are left out",
         R"({"_id":"MACOS-1","name":"N","links":[{"_id":"MACOS-2","title":"T","url":"https://a.b"}],"projects":[]})",
         R"({"name":"N","links":[{"title":"T","url":"https://a.b"}],"projects":[]})"},
    };
    designmodel::expectRoundTrips<Organization::Section>(sections);
    EXPECT_FALSE(designmodel::decode<Organization::Section>(section)->description);

    // A link needs its identifier when read, although a local one is left out when written, so the
    // written form of such a link could not be decoded again.
    const DecodingFailureCase links[] = {
        {"address that is no address", R"({"_id":"L","title":"T","url":"not an address"})", Kind::dataCorrupted},
        {"without identifier", R"({"title":"T","url":"https://a.b"})", Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<Organization::Section::Link>(links);
}

TEST(Organization, SectionsPointBackToTheirOrganization) {
    auto organization = designmodel::decode<Organization>(
        organizationWith(std::string(R"(,"sections":[)") + section + "," + section + "]"));
    // The same section text is given twice and both copies are kept, because sections form a list
    // and are not keyed by identifier. The assertion also guards the front() call further down.
    ASSERT_EQ(organization->sections()->size(), 2u);
    for (const auto& decoded : *organization->sections()) {
        EXPECT_EQ(decoded->organization.lock(), organization);
    }

    // Takes shared ownership so that the section survives being replaced and can still be
    // examined.
    auto dropped = organization->sections()->front();
    auto replacement = makeSection("R");
    organization->setSections(Organization::Sections{replacement});
    EXPECT_EQ(replacement->organization.lock(), organization);
    // Replacing the list links the new sections but does not clear the pointer of those taken out.
    // A removed section therefore still leads to its old organization, so that pointer is no proof
    // of membership.
    EXPECT_EQ(dropped->organization.lock(), organization);

    auto appended = makeSection("A");
    // The callback receives the optional list itself, hence the arrow, and would have to handle an
    // unset one. The section pushed here has its back pointer by the time modifySections returns.
    organization->modifySections([&](auto& sections) { sections->push_back(appended); });
    EXPECT_EQ(appended->organization.lock(), organization);

    organization->setSections(std::nullopt);
    EXPECT_FALSE(organization->sections());

    // Direct construction must link the sections it is given just as decoding does, even though
    // they existed before the organization.
    auto given = makeSection("G");
    auto made = Organization::make({.identifier = Identifier("O2"),
                                    .name = "Made",
                                    .minRoleForMemberManagement = ModelKit::BarrelMember::Role::admin,
                                    .sections = Organization::Sections{given}});
    EXPECT_EQ(given->organization.lock(), made);
    EXPECT_FALSE(made->projectLimit);
    EXPECT_EQ(made->minRoleForMemberManagement, ModelKit::BarrelMember::Role::admin);
    // Drops the last owner. The section is still held here, so an expired pointer proves that it
    // refers to its organization weakly and the two do not keep each other alive.
    made.reset();
    EXPECT_TRUE(given->organization.expired());
}
