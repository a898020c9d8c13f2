/*
 * Checks how a VariantGroup and its member screens are decoded, in the plain form and in the
 * import form. The import form gives the group a new local identifier and leaves the members'
 * identifiers alone. The remaining tests set out which keys may be absent and which make the
 * decode fail.
 */
#include "ModelKit/Design/VariantGroup.hpp"
#include "Platform/Json/Reader.hpp"
#include "Support/ImportContext.hpp"

#include <gtest/gtest.h>

using ModelKit::Identifier;
using ModelKit::VariantGroup;
using platform::json::decodeText;
using platform::json::DecodingError;
using testsupport::importContext;

TEST(VariantGroup, DecodesMembersInOrder) {
    auto group = decodeText<std::shared_ptr<VariantGroup>>(
        R"({"_id":"g1","name":"Widths",)"
        R"("screens":[{"id":"s1","variantName":"Small"},{"id":"s2","variantName":"Large"}]})");
    EXPECT_EQ(group->identifier, Identifier("g1"));
    EXPECT_EQ(group->name, "Widths");
    ASSERT_EQ(group->screens.size(), 2u);
    EXPECT_EQ(group->screens[0]->identifier, Identifier("s1"));
    EXPECT_EQ(group->screens[1]->variantName, "Large");
    EXPECT_FALSE(group->screens[0]->requestProperties);
}

TEST(VariantGroup, MissingOrNullScreensGiveAnEmptyList) {
    // The input is added to the message because both texts run through the same expectation.
    for (const char* input : {R"({"_id":"g1","name":"W"})", R"({"_id":"g1","name":"W","screens":null})"}) {
        EXPECT_TRUE(decodeText<std::shared_ptr<VariantGroup>>(input)->screens.empty()) << input;
    }
}

TEST(VariantGroup, ImportFormReplacesTheGroupIdentifierButNotTheMembers) {
    auto group = decodeText<std::shared_ptr<VariantGroup>>(
        R"({"_id":"g1","name":"W","screens":[{"id":"s1","variantName":"Small"}]})", importContext());
    EXPECT_TRUE(group->identifier.isLocal());
    EXPECT_EQ(group->screens[0]->identifier, Identifier("s1"));
    // The import form does not need the group's identifier in the text. The two groups must
    // differ, which shows that a new identifier is made for each decode and not one shared local
    // value.
    auto withoutIdentifier = decodeText<std::shared_ptr<VariantGroup>>(R"({"name":"W"})", importContext());
    EXPECT_TRUE(withoutIdentifier->identifier.isLocal());
    EXPECT_NE(withoutIdentifier->identifier, group->identifier);
}

TEST(VariantGroup, RejectsMissingOrUnreadableKeys) {
    // Screens may be absent or null, but not an object. A member needs a variantName and a string
    // under id: the _id that the group itself uses is not accepted there.
    const char* inputs[] = {
        R"({"name":"W"})",
        R"({"_id":"g1"})",
        R"({"_id":"g1","name":"W","screens":{}})",
        R"({"_id":"g1","name":"W","screens":[{"id":"s1"}]})",
        R"({"_id":"g1","name":"W","screens":[{"_id":"s1","variantName":"Small"}]})",
        R"({"_id":"g1","name":"W","screens":[{"id":1,"variantName":"Small"}]})",
        R"([])",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeText<std::shared_ptr<VariantGroup>>(input), DecodingError) << input;
    }
    // The import form excuses a missing identifier, not a missing name.
    EXPECT_THROW(decodeText<std::shared_ptr<VariantGroup>>(R"({"_id":"g1"})", importContext()), DecodingError);
}
