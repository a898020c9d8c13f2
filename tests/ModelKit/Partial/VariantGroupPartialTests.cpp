/*
 * Decodes VariantGroup::Partial and the partial of its Screen member type. A group's screens are
 * read as complete members, so one bad member fails the whole payload, while the screen partial
 * asks for nothing beyond the variant name.
 */
#include "ModelKit/Partial/VariantGroupPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::Identifier;
using ModelKit::VariantGroup;
using partialtesting::decode;

TEST(VariantGroupPartial, IgnoresTheIdentifierAndLeavesAbsentFieldsEmpty) {
    // The numeric _id would be an error if it were read, so the last input proves it is ignored.
    for (const auto* input : {"{}", R"({"name":null,"screens":null})", R"({"_id":5})"}) {
        auto group = decode<VariantGroup::Partial>(input);
        EXPECT_FALSE(group.name() || group.screens()) << input;
    }
}

TEST(VariantGroupPartial, ReadsFullMembersAndCanBeChanged) {
    auto group =
        decode<VariantGroup::Partial>(R"({"_id":"g","name":"Buttons","screens":[{"id":"s1","variantName":"On"}]})");
    EXPECT_EQ(group.name(), "Buttons");
    // Stops the test unless there is exactly one screen, since front() on an empty vector is
    // undefined.
    ASSERT_EQ(group.screens()->size(), 1u);
    EXPECT_EQ(group.screens()->front()->identifier, Identifier("s1"));
    group.setName(std::nullopt);
    group.setScreens(std::vector<std::shared_ptr<VariantGroup::Screen>>{});
    EXPECT_FALSE(group.name());
    EXPECT_TRUE(group.screens()->empty());
}

TEST(VariantGroupPartial, OneMemberItsDecoderRejectsFailsThePayload) {
    // The second member has no id. The error names its zero-based position, screens[1], and not
    // the key inside it.
    const partialtesting::FailureCase cases[] = {
        {R"({"screens":[{"id":"s1","variantName":"On"},{"variantName":"Off"}]})", "screens[1]"},
        {R"({"name":3})", "name"},
    };
    partialtesting::expectFailures<VariantGroup::Partial>(cases);
}

TEST(VariantGroupScreenPartial, ReadsOnlyTheVariantName) {
    EXPECT_FALSE(decode<VariantGroup::Screen::Partial>("{}").variantName());
    // A numeric id passes here because the screen partial does not read it.
    auto screen = decode<VariantGroup::Screen::Partial>(R"({"id":5,"variantName":"On"})");
    EXPECT_EQ(screen.variantName(), "On");
    screen.setVariantName("Off");
    EXPECT_EQ(screen.variantName(), "Off");
    const partialtesting::FailureCase cases[] = {{R"({"variantName":[]})", "variantName"}};
    partialtesting::expectFailures<VariantGroup::Screen::Partial>(cases);
}
