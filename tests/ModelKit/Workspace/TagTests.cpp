/*
 * Reads tags from JSON and writes them back, comparing the text. Only _id and name are required;
 * order and color may be absent but must be readable when present. A local identifier, whether
 * given in code or assigned to a colour that came without one, is never written.
 */
#include "ModelKit/Workspace/Tag.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::Identifier;
using ModelKit::Tag;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

std::shared_ptr<Tag> decodeTag(const std::string& text) { return decodeText<std::shared_ptr<Tag>>(text); }

} // namespace

TEST(Tag, IdentifierAndNameAloneRoundTrip) {
    auto tag = decodeTag(R"({"_id":"t1","name":"Draft"})");
    EXPECT_FALSE(tag->order);
    EXPECT_EQ(tag->color, nullptr);
    EXPECT_TRUE(tag->tagGroup.expired());
    EXPECT_EQ(encodeToText(tag), R"({"_id":"t1","name":"Draft"})");
}

TEST(Tag, ColourWithoutIdentifierIsReadAndWrittenWithoutOne) {
    auto tag = decodeTag(R"({"_id":"t1","name":"Draft","order":"b","color":{"r":255,"g":0,"b":10,"a":0.5}})");
    ASSERT_NE(tag->color, nullptr);
    // The missing _id becomes a local identifier, which the encoder leaves out, so the colour
    // comes back unchanged.
    EXPECT_TRUE(tag->color->identifier.isLocal());
    EXPECT_EQ(tag->order, "b");
    EXPECT_EQ(encodeToText(tag), R"({"_id":"t1","name":"Draft","order":"b","color":{"r":255,"g":0,"b":10,"a":0.5}})");
}

TEST(Tag, LocalIdentifierIsLeftOut) {
    auto tag = Tag::make(Identifier::local(), "Draft");
    EXPECT_EQ(encodeToText(tag), R"({"name":"Draft"})");
}

TEST(Tag, UnreadableKeysFailTheTag) {
    // The last colour lacks its alpha value. The tag is rejected as a whole instead of being read
    // without a colour.
    const char* inputs[] = {
        R"({"name":"Draft"})",
        R"({"_id":1,"name":"Draft"})",
        R"({"_id":"t1"})",
        R"({"_id":"t1","name":"Draft","order":2})",
        R"({"_id":"t1","name":"Draft","color":{"r":1,"g":2,"b":3}})",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeTag(input), DecodingError) << input;
    }
}
