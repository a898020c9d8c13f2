/*
 * Checks the decoding of partial component sections, which nest inside one another and hold
 * partial components plus a full variant. Successful decodes are read back through optional
 * getters, and failing ones are matched by coding path, which grows by a key or an index at each
 * level down to the bad value. The partial form of a variant property is tested on its own at the
 * end, since the section itself reads the stricter full form.
 */
#include "ModelKit/Partial/ComponentSectionPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::ComponentSection;
using ModelKit::Identifier;
using partialtesting::decode;

namespace {

// A section three levels deep, with the given members in the innermost section.
std::string nestedThreeDeep(const std::string& innermost) {
    // The argument lands right after "_id":"s3", so it must be empty or start with a comma to keep
    // the JSON valid.
    return R"({"_id":"s1","componentSections":[{"_id":"s2","componentSections":[{"_id":"s3")" + innermost + "}]}]}";
}

} // namespace

TEST(ComponentSectionPartial, AbsentAndNullKeysLeaveEveryFieldEmpty) {
    const char* inputs[] = {
        "{}",
        R"({"_id":null,"name":null,"description":null,"components":null,"componentSections":null,"variant":null,
            "sourceId":null})",
    };
    for (const auto* input : inputs) {
        auto section = decode<ComponentSection::Partial>(input);
        EXPECT_FALSE(section.identifier() || section.name() || section.description() || section.components() ||
                     section.sections() || section.variant() || section.sourceIdentifier())
            << input;
    }
}

// The components carry only an _id, which is enough because they are decoded as partials. An empty
// variant object still yields a variant, with an empty property list, and is thus distinct from an
// absent one.
TEST(ComponentSectionPartial, ReadsComponentsAsPartialsAndTheVariantInFull) {
    auto section = decode<ComponentSection::Partial>(R"({"_id":"s1","name":"Buttons","description":"",
        "components":[{"_id":"c1"},{"_id":"c2"}],"variant":{},"sourceId":"src"})");
    EXPECT_EQ(section.name(), "Buttons");
    EXPECT_EQ(section.description(), "");
    ASSERT_EQ(section.components()->size(), 2u);
    EXPECT_EQ(section.components()->back().identifier(), Identifier("c2"));
    EXPECT_FALSE(section.components()->back().name());
    ASSERT_TRUE(section.variant());
    EXPECT_TRUE(section.variant()->properties().empty());
    EXPECT_EQ(section.sourceIdentifier(), Identifier("src"));
    // Setting nullopt returns a decoded field to the same state as an absent key.
    section.setSourceIdentifier(std::nullopt);
    EXPECT_FALSE(section.sourceIdentifier());
}

TEST(ComponentSectionPartial, ReadsChildSectionsAtEveryDepth) {
    auto outermost = decode<ComponentSection::Partial>(nestedThreeDeep(R"(,"name":"Deep","componentSections":[])"));
    const auto& middle = outermost.sections()->front();
    const auto& innermost = middle.sections()->front();
    EXPECT_EQ(middle.identifier(), Identifier("s2"));
    EXPECT_EQ(innermost.name(), "Deep");
    // An empty componentSections list is kept as a present, empty list, so the optional itself
    // must hold a value here.
    EXPECT_TRUE(innermost.sections()->empty());
}

// No level swallows an error from below: a bad name in s3 surfaces as
// componentSections[0].componentSections[0].name. The variant property with only _id and name
// fails at variant.properties[0], although the partial property would accept it.
TEST(ComponentSectionPartial, OneBadValueFailsTheOutermostSection) {
    const partialtesting::FailureCase cases[] = {
        {nestedThreeDeep(R"(,"name":5)"), "componentSections[0].componentSections[0].name"},
        {nestedThreeDeep(R"(,"components":[{"latestVersion":{}}])"),
         "componentSections[0].componentSections[0].components[0].latestVersion"},
        {R"({"variant":{"properties":[{"_id":"p","name":"Size"}]}})", "variant.properties[0]"},
        // components are read before child sections
        {R"({"componentSections":[{"name":1}],"components":[{"name":2}]})", "components[0].name"},
        {R"({"sourceId":[]})", "sourceId"},
        {"[]", ""},
    };
    partialtesting::expectFailures<ComponentSection::Partial>(cases);
}

TEST(ComponentSectionVariantPropertyPartial, ReadsAllThreeFields) {
    auto empty = decode<ComponentSection::Variant::Property::Partial>("{}");
    EXPECT_FALSE(empty.identifier() || empty.name() || empty.values());
    auto property =
        decode<ComponentSection::Variant::Property::Partial>(R"({"_id":"p","name":"Size","values":["S","M"]})");
    EXPECT_EQ(property.identifier(), Identifier("p"));
    EXPECT_EQ(property.name(), "Size");
    EXPECT_EQ(property.values(), (std::vector<std::string>{"S", "M"}));
    // The valid "S" does not rescue the list; the number after it fails the decode at index 1.
    const partialtesting::FailureCase cases[] = {{R"({"values":["S",1]})", "values[1]"}};
    partialtesting::expectFailures<ComponentSection::Variant::Property::Partial>(cases);
}
