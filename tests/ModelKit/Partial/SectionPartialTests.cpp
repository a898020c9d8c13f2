/*
 * Checks that a partial section reads its identifier, name and description and ignores other keys,
 * whatever their type. Absent and null keys give empty fields, and a description of the wrong type
 * fails the decode.
 */
#include "ModelKit/Partial/SectionPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::Identifier;
using ModelKit::Section;
using partialtesting::decode;

TEST(SectionPartial, ReadsTheNameAndDescriptionAndIgnoresTheRest) {
    for (const auto* input :
         {"{}", R"({"_id":null,"name":null,"description":null,"screens":1,"order":2,"parent":3})"}) {
        auto section = decode<Section::Partial>(input);
        EXPECT_FALSE(section.identifier() || section.name() || section.description()) << input;
    }
    auto section = decode<Section::Partial>(R"({"_id":"s1","name":"Onboarding","description":"","screens":"x"})");
    EXPECT_EQ(section.identifier(), Identifier("s1"));
    EXPECT_EQ(section.name(), "Onboarding");
    // An empty description is kept as a value, not treated as absent.
    EXPECT_EQ(section.description(), "");
    const partialtesting::FailureCase cases[] = {{R"({"description":[]})", "description"}};
    partialtesting::expectFailures<Section::Partial>(cases);
}
