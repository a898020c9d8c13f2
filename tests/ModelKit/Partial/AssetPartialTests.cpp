/*
 * Decodes JSON payloads into a partial asset, which reads only the identifier and the contents,
 * and checks that one bad entry in the contents fails the whole asset.
 */
#include "ModelKit/Partial/AssetPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::Asset;
using ModelKit::Identifier;
using partialtesting::decode;

TEST(AssetPartial, EmptyNullAndUnreadKeysLeaveBothFieldsEmpty) {
    // The third payload gives other asset keys odd values, such as text for "isBitmap"; since the
    // partial does not read them, they cannot fail the decode.
    for (const auto* input : {"{}", R"({"_id":null,"contents":null})",
                              R"({"displayName":1,"layerName":2,"layerId":3,"isBitmap":"x","autoExported":4})"}) {
        auto asset = decode<Asset::Partial>(input);
        EXPECT_FALSE(asset.identifier() || asset.contents()) << input;
    }
}

TEST(AssetPartial, ReadsContentsThroughTheirOwnDecoder) {
    auto asset = decode<Asset::Partial>(R"({"_id":"a1","contents":[{"url":"https://x.y/1.png","format":"png"}]})");
    EXPECT_EQ(asset.identifier(), Identifier("a1"));
    // Asserted rather than expected, so the test stops here instead of calling front() on an empty
    // list.
    ASSERT_EQ(asset.contents()->size(), 1u);
    EXPECT_EQ(asset.contents()->front()->format, Asset::Content::Format::png);
    // An empty list is a present value, unlike null, which leaves the contents empty.
    EXPECT_TRUE(decode<Asset::Partial>(R"({"contents":[]})").contents()->empty());
}

TEST(AssetPartial, OneBadContentFailsThePayload) {
    const partialtesting::FailureCase cases[] = {
        {R"({"contents":[{"format":"png"},{"url":"not a url"}]})", "contents[1].url"},
        {R"({"contents":{}})", "contents"},
        {R"({"_id":5})", "_id"},
    };
    partialtesting::expectFailures<Asset::Partial>(cases);
}
