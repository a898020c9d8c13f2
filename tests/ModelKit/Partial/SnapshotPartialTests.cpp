/*
 * Checks the decoding of partial snapshots, which read just the identifier and the tiling
 * information. Other snapshot keys may hold values of any type without effect, but the tiling goes
 * through its own decoder, whose errors fail the whole snapshot.
 */
#include "ModelKit/Partial/SnapshotPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::Identifier;
using ModelKit::Snapshot;
using partialtesting::decode;

TEST(SnapshotPartial, EmptyNullAndUnreadKeysLeaveBothFieldsEmpty) {
    // The malformed url is harmless here because the key is not read.
    for (const auto* input : {"{}", R"({"_id":null,"tileInfo":null})",
                              R"({"width":"w","layers":{},"assets":1,"exportable":"x","url":"not a url"})"}) {
        auto snapshot = decode<Snapshot::Partial>(input);
        EXPECT_FALSE(snapshot.identifier() || snapshot.tilingInfo()) << input;
    }
}

TEST(SnapshotPartial, ReadsTheTilingThroughItsOwnDecoder) {
    auto snapshot = decode<Snapshot::Partial>(R"({"_id":"sn","tileInfo":{"status":"ready","urls":["https://x.y/t"]}})");
    EXPECT_EQ(snapshot.identifier(), Identifier("sn"));
    ASSERT_TRUE(snapshot.tilingInfo());
    EXPECT_EQ(snapshot.tilingInfo()->status, Snapshot::TilingInfo::Status::ready);
    EXPECT_EQ(snapshot.tilingInfo()->urls->size(), 1u);
}

// The path continues into the tiling, so a bad address is reported at tileInfo.urls[0], not just
// at tileInfo.
TEST(SnapshotPartial, ATilingItsDecoderRejectsFailsThePayload) {
    const partialtesting::FailureCase cases[] = {
        {R"({"tileInfo":{"urls":["not a url"]}})", "tileInfo.urls[0]"},
        {R"({"tileInfo":[]})", "tileInfo"},
    };
    partialtesting::expectFailures<Snapshot::Partial>(cases);
}
