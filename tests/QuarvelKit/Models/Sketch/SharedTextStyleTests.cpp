/*
 * Covers decoding of a shared text style: the identifier, the forgiving name and the nested text
 * style that must be present and readable. The tests build their texts around one valid value
 * member.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Models/Sketch/SharedTextStyle.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::json::decodeText;
using QuarvelKit::SharedTextStyle;

// This is a bare member without braces or commas, so a test can leave out its neighbours and keep
// the rest valid.
const std::string value = R"("value": {"textStyle": {"encodedAttributes": {"MSAttributedStringFontAttribute":
    {"attributes": {"name": "Inter-Bold", "size": 20}}}, "verticalAlignment": 0}})";

TEST(SharedTextStyleTests, ReadsIdentifierNameAndTextStyle) {
    auto shared = decodeText<SharedTextStyle>(R"({"do_objectID": "T1", "name": "Heading", )" + value + "}");
    EXPECT_EQ(shared.identifier, "T1");
    EXPECT_EQ(shared.matchingOverrideIdentifier, "T1");
    EXPECT_EQ(shared.name, "Heading");
    EXPECT_EQ(shared.textStyle.fontName, "Inter-Bold");
    EXPECT_EQ(shared.textStyle.fontSize, 20);
    EXPECT_EQ(shared.textStyle.verticalAlignment, QuarvelKit::TextStyle::VerticalAlignment::top);
}

TEST(SharedTextStyleTests, UnreadableNameIsEmpty) {
    EXPECT_EQ(decodeText<SharedTextStyle>(R"({"do_objectID": "T1", )" + value + "}").name, "");
    EXPECT_EQ(decodeText<SharedTextStyle>(R"({"do_objectID": "T1", "name": [], )" + value + "}").name, "");
}

TEST(SharedTextStyleTests, RejectsMissingIdentifierOrTextStyle) {
    // The last two texts separate a value that lacks its text style from a text style that is
    // present but has no font.
    const std::string cases[] = {
        "{" + value + "}",
        R"({"do_objectID": "T1", "name": "Heading"})",
        R"({"do_objectID": "T1", "value": {}})",
        R"({"do_objectID": "T1", "value": {"textStyle": {"encodedAttributes": {}}}})",
    };
    for (const auto& text : cases) {
        EXPECT_THROW(decodeText<SharedTextStyle>(text), platform::json::DecodingError) << text;
    }
}

} // namespace
