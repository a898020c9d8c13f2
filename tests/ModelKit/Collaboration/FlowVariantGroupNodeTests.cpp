/*
 * Checks the variant group node of a flow, which reads a whole variant group with its screens but
 * writes only the group's identifier. The default variant is an identifier in both directions. One
 * test follows a full summary through decoding and encoding, one builds a node from local
 * identifiers, and a table lists inputs that must fail.
 */
#include "ModelKit/Collaboration/FlowVariantGroupNode.hpp"
#include "ModelKit/DesignModelTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::Flow;
using ModelKit::Identifier;
using platform::json::DecodingError;
using platform::json::encodeToText;

TEST(FlowVariantGroupNode, ReadsTheGroupSummaryAndWritesItsIdentifier) {
    auto node = designmodel::decode<Flow::VariantGroupNode>(
        R"({"_id":"n1","type":"VariantGroupNode","position":{"x":1,"y":2},"defaultVariant":"s2",)"
        R"("variantGroup":{"_id":"g1","name":"Buttons","screens":[{"_id":"s1"},{"_id":"s2","variantName":"On"}]}})");
    ASSERT_NE(node->variantGroup, nullptr);
    EXPECT_EQ(node->variantGroup->name, "Buttons");
    ASSERT_TRUE(node->variantGroup->screens);
    ASSERT_EQ(node->variantGroup->screens->size(), 2u);
    // The last screen is the one with a variant name, so this also shows that the screens keep
    // their JSON order.
    EXPECT_EQ(node->variantGroup->screens->back()->variantName, "On");
    EXPECT_EQ(node->defaultVariantIdentifier.rawValue(), "s2");
    // The group's name and screens are not written, so this text does not carry enough to rebuild
    // the group.
    EXPECT_EQ(encodeToText(node), R"({"variantGroup":"g1","defaultVariant":"s2","_id":"n1","type":"VariantGroupNode",)"
                                  R"("position":{"x":1,"y":2}})");
}

// The node's own identifier is not local and stays, while the two references vanish. The choice is
// made for each identifier separately, not for the node as a whole.
TEST(FlowVariantGroupNode, LeavesOutLocalIdentifiers) {
    auto group = Flow::VariantGroup::make(Identifier::local());
    auto node = Flow::VariantGroupNode::make(Identifier("n1"), platform::Point{1, 2}, group, Identifier::local());
    EXPECT_EQ(node->kind, Flow::Node::Kind::variantGroup);
    EXPECT_EQ(encodeToText(node), R"({"_id":"n1","type":"VariantGroupNode","position":{"x":1,"y":2}})");
}

TEST(FlowVariantGroupNode, RejectsMissingOrUnreadableKeys) {
    using Kind = DecodingError::Kind;
    // The default variant is required on reading, even though a node with a local one is written
    // without that key. An empty object among the screens fails the whole node and is not skipped,
    // unlike an unreadable node in a flow's list.
    const testsupport::DecodingFailureCase cases[] = {
        {"no default variant", R"({"_id":"n1","position":{"x":1,"y":2},"variantGroup":{"_id":"g1"}})",
         Kind::keyNotFound},
        {"no variant group", R"({"_id":"n1","position":{"x":1,"y":2},"defaultVariant":"s1"})", Kind::keyNotFound},
        {"failing group screen",
         R"({"_id":"n1","position":{"x":1,"y":2},"defaultVariant":"s1","variantGroup":{"_id":"g1","screens":[{}]}})",
         Kind::keyNotFound},
        {"group screens not a list",
         R"({"_id":"n1","position":{"x":1,"y":2},"defaultVariant":"s1","variantGroup":{"_id":"g1","screens":{}}})",
         Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Flow::VariantGroupNode>(cases);
}
