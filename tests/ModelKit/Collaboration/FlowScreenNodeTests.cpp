/*
 * Checks the screen node of a flow, whose JSON is deliberately lopsided: reading needs a whole
 * screen object, while writing gives only that screen's identifier. The tests decode a full
 * summary and compare the encoded text, build a node from local identifiers, and run a table of
 * inputs that must fail.
 */
#include "ModelKit/Collaboration/FlowScreenNode.hpp"
#include "ModelKit/DesignModelTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::Flow;
using ModelKit::Identifier;
using platform::json::DecodingError;
using platform::json::encodeToText;

TEST(FlowScreenNode, ReadsTheScreenSummaryAndWritesItsIdentifier) {
    auto node = designmodel::decode<Flow::ScreenNode>(
        R"({"_id":"n1","type":"ScreenNode","position":{"x":1,"y":2},"screen":{"_id":"s1","name":"Home",)"
        R"("variantName":"Dark","latestVersion":{"_id":"v1","snapshot":{"_id":"sn","width":10,"height":20}}}})");
    ASSERT_NE(node->screen, nullptr);
    EXPECT_EQ(node->screen->identifier.rawValue(), "s1");
    EXPECT_EQ(node->screen->name, "Home");
    EXPECT_EQ(node->screen->variantName, "Dark");
    ASSERT_NE(node->screen->latestVersion, nullptr);
    EXPECT_EQ(node->screen->latestVersion->identifier.rawValue(), "v1");
    // The name, variant and latest version are lost here. The result cannot be decoded as a screen
    // node again, because a plain string under "screen" is a typeMismatch, as the failure table
    // below shows.
    EXPECT_EQ(encodeToText(node), R"({"screen":"s1","_id":"n1","type":"ScreenNode","position":{"x":1,"y":2}})");
}

// Both identifiers are local, so the node's own "_id" and the "screen" key disappear instead of
// being written with a local value.
TEST(FlowScreenNode, LeavesOutLocalIdentifiers) {
    auto screen = Flow::Screen::make(Identifier::local(), "Home");
    auto node = Flow::ScreenNode::make(Identifier::local(), platform::Point{1, 2}, screen);
    EXPECT_EQ(node->kind, Flow::Node::Kind::screen);
    EXPECT_EQ(encodeToText(node), R"({"type":"ScreenNode","position":{"x":1,"y":2}})");
}

TEST(FlowScreenNode, RejectsMissingOrUnreadableScreen) {
    using Kind = DecodingError::Kind;
    // An error deep inside the screen fails the whole node: in the last row the version has an
    // identifier but no snapshot.
    const testsupport::DecodingFailureCase cases[] = {
        {"no screen", R"({"_id":"n1","position":{"x":1,"y":2}})", Kind::keyNotFound},
        {"screen as its identifier", R"({"_id":"n1","position":{"x":1,"y":2},"screen":"s1"})", Kind::typeMismatch},
        {"screen without identifier", R"({"_id":"n1","position":{"x":1,"y":2},"screen":{"name":"Home"}})",
         Kind::keyNotFound},
        {"screen name not a string", R"({"_id":"n1","position":{"x":1,"y":2},"screen":{"_id":"s1","name":1}})",
         Kind::typeMismatch},
        {"failing latest version",
         R"({"_id":"n1","position":{"x":1,"y":2},"screen":{"_id":"s1","latestVersion":{"_id":"v1"}}})",
         Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<Flow::ScreenNode>(cases);
}
