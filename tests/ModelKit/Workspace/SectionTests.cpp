/*
 * Decodes sections from JSON text and judges most results by encoding them again. The keys _id,
 * name and screens must be present and readable; the other keys may be absent, but a value of the
 * wrong type still fails the section. Encoding leaves out local identifiers and the list of child
 * sections.
 */
#include "ModelKit/Workspace/Section.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::Identifier;
using ModelKit::Section;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

std::shared_ptr<Section> decodeSection(const std::string& text) { return decodeText<std::shared_ptr<Section>>(text); }

} // namespace

TEST(Section, RequiredKeysAloneGiveNothingElse) {
    auto section = decodeSection(R"({"_id":"s1","name":"Onboarding","screens":[]})");
    EXPECT_FALSE(section->description || section->order || section->parentSectionIdentifier ||
                 section->sectionIdentifiers);
    EXPECT_TRUE(section->screenIdentifiers.empty());
    EXPECT_TRUE(section->project.expired());
    EXPECT_EQ(encodeToText(section), R"({"_id":"s1","name":"Onboarding","screens":[]})");
}

TEST(Section, EveryKeyRoundTripsAndChildIdentifiersStayUnwritten) {
    const std::string text = R"({"_id":"s1","name":"Onboarding","description":"First run","screens":["a","b"],)"
                             R"("order":"c","parent":"s0"})";
    auto section = decodeSection(text);
    // The child list is set by hand after decoding. Since the output must still equal the input
    // text, the encoder cannot be writing it.
    section->sectionIdentifiers = std::vector{Identifier("s2")};
    EXPECT_EQ(encodeToText(section), text);
}

TEST(Section, LocalIdentifiersAreLeftOut) {
    // The section's own identifier and its parent, the last argument, are both local, so _id and
    // parent disappear. Entries of screens are not filtered this way and come out as given.
    auto section = Section::make(Identifier::local(), "Onboarding", std::nullopt, {Identifier("MACOS-SCREEN")},
                                 std::nullopt, Identifier::local());
    EXPECT_EQ(encodeToText(section), R"({"name":"Onboarding","screens":["MACOS-SCREEN"]})");
}

TEST(Section, UnreadableKeysFailTheSection) {
    // The first five inputs break a required key; the last three give an optional key a value of
    // the wrong type.
    const char* inputs[] = {
        R"({"_id":"s1","name":"Onboarding"})",
        R"({"_id":"s1","name":"Onboarding","screens":null})",
        R"({"_id":"s1","name":"Onboarding","screens":[1]})",
        R"({"name":"Onboarding","screens":[]})",
        R"({"_id":"s1","screens":[]})",
        R"({"_id":"s1","name":"Onboarding","screens":[],"description":1})",
        R"({"_id":"s1","name":"Onboarding","screens":[],"order":false})",
        R"({"_id":"s1","name":"Onboarding","screens":[],"parent":{}})",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeSection(input), DecodingError) << input;
    }
}
