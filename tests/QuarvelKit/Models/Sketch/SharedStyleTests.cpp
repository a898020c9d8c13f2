/*
 * Pins how a shared style is read from JSON text. The object identifier fills two fields, an
 * unreadable name falls back to an empty string, and a bad identifier or style value fails the
 * decode.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Models/Sketch/SharedStyle.hpp"

#include <gtest/gtest.h>

namespace {

using platform::json::decodeText;
using QuarvelKit::SharedStyle;

TEST(SharedStyleTests, ReadsIdentifierNameAndStyle) {
    auto sharedStyle = decodeText<SharedStyle>(R"({"_class": "sharedStyle", "do_objectID": "A1", "name": "Card",
        "value": {"contextSettings": {"opacity": 0.5}, "fills": [{"isEnabled": 1, "fillType": 4}]}})");
    EXPECT_EQ(sharedStyle.identifier, "A1");
    EXPECT_EQ(sharedStyle.matchingOverrideIdentifier, "A1");
    EXPECT_EQ(sharedStyle.name, "Card");
    EXPECT_EQ(sharedStyle.style.opacity, 0.5);
    EXPECT_EQ(sharedStyle.style.fills.size(), 1u);
}

TEST(SharedStyleTests, UnreadableNameIsEmpty) {
    // The prefixes give an absent, a null and a numeric name. The non-empty ones bring their own
    // trailing comma, so the text stays valid JSON when nothing is inserted.
    for (auto name : {"", R"("name": null, )", R"("name": 7, )"}) {
        auto text = std::string(R"({"do_objectID": "A1", )") + name + R"("value": {}})";
        EXPECT_EQ(decodeText<SharedStyle>(text).name, "") << name;
    }
}

TEST(SharedStyleTests, RejectsMissingIdentifierOrUnreadableStyle) {
    const char* cases[] = {
        R"({"name": "Card", "value": {}})",         R"({"do_objectID": 1, "value": {}})",
        R"({"do_objectID": "A1", "name": "Card"})", R"({"do_objectID": "A1", "value": {"blur": {"isEnabled": 1}}})",
        R"({"do_objectID": "A1", "value": 3})",
    };
    // An error inside the nested value, here a blur without a radius, must reach the caller.
    for (auto text : cases) {
        EXPECT_THROW(decodeText<SharedStyle>(text), platform::json::DecodingError) << text;
    }
}

} // namespace
