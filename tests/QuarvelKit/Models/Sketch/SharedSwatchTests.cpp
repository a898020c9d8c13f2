/*
 * Checks how a shared swatch is decoded from JSON and how its name is tidied on the way. A helper
 * wraps a given JSON name in an otherwise valid swatch, so the name table varies nothing else.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Models/Sketch/SharedSwatch.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::json::decodeText;
using QuarvelKit::SharedSwatch;

const std::string red = R"("value": {"red": 1, "green": 0, "blue": 0, "alpha": 1})";

// The name is spliced in as raw JSON and must bring its own quotes and escapes.
SharedSwatch swatchNamed(const std::string& jsonName) {
    return decodeText<SharedSwatch>(R"({"do_objectID": "W1", "name": )" + jsonName + ", " + red + "}");
}

TEST(SharedSwatchTests, ReadsIdentifiersAndColor) {
    auto swatch = swatchNamed(R"("Ink")");
    EXPECT_EQ(swatch.identifier, "W1");
    EXPECT_EQ(swatch.matchingOverrideIdentifier, "W1");
    EXPECT_EQ(swatch.name, "Ink");
    EXPECT_EQ(swatch.color.red, 1);
}

// No expected name means the swatch decodes without one, which is distinct from the empty name
// that "4. " leaves.
struct NameCase {
    const char* jsonName;
    std::optional<std::string> name;
};

class SharedSwatchNameTests : public testing::TestWithParam<NameCase> {};

TEST_P(SharedSwatchNameTests, CleansNumberingAndDropsBareColorCodes) {
    EXPECT_EQ(swatchNamed(GetParam().jsonName).name, GetParam().name);
}

// Numbering is removed once, and a hash only after numbering: "07. ##abcd" gives "#abcd", while
// "#1234" stays. Three or six hex digits, with or without a hash, give no name, even before one
// final line break; two breaks keep the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SharedSwatchNameTests,
    testing::Values(NameCase{R"("12. Primary")", "Primary"}, NameCase{R"("3. #Brand")", "Brand"},
                    NameCase{R"("1. #FF0000")", std::nullopt}, NameCase{R"("#ff0")", std::nullopt},
                    NameCase{R"("abc")", std::nullopt}, NameCase{R"("abcd")", "abcd"}, NameCase{R"("#1234")", "#1234"},
                    NameCase{R"("12.Primary")", "12.Primary"}, NameCase{R"("Primary 2. Dark")", "Primary 2. Dark"},
                    NameCase{R"("Ink")", "Ink"}, NameCase{R"("4. ")", ""}, NameCase{R"("")", ""},
                    NameCase{R"("2. Sky\nBlue")", "Sky\nBlue"}, NameCase{R"("1. 2. Dark")", "2. Dark"},
                    NameCase{R"("#A0B1C2\n")", std::nullopt}, NameCase{R"("1. Caf\u00e9")", "Caf\u00e9"},
                    NameCase{R"("#abc\r\n")", std::nullopt}, NameCase{R"("ABCDEF\u2029")", std::nullopt},
                    NameCase{R"("#abc\n\n")", "#abc\n\n"}, NameCase{R"("#abc\t")", "#abc\t"},
                    NameCase{R"("1. #")", ""}, NameCase{R"("07. ##abcd")", "#abcd"}));

// A null name is rejected like a missing one, although a colour code as name decodes.
TEST(SharedSwatchTests, RejectsMissingRequiredMembers) {
    const std::string cases[] = {
        R"({"name": "Ink", )" + red + "}",
        R"({"do_objectID": "W1", )" + red + "}",
        R"({"do_objectID": "W1", "name": null, )" + red + "}",
        R"({"do_objectID": "W1", "name": "Ink"})",
        R"({"do_objectID": "W1", "name": "Ink", "value": {"red": 1}})",
    };
    for (const auto& text : cases) {
        EXPECT_THROW(decodeText<SharedSwatch>(text), platform::json::DecodingError) << text;
    }
}

} // namespace
