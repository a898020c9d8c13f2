/*
 * Covers what flow nodes have in common, using the plain base class for most cases and a label
 * node to show encoding through a base pointer. Compile-time assertions restrict which classes can
 * be built through the base factory. At run time, the tests check that the kind is lenient, that
 * identifier and position are required on decoding, and that decoding as the base stays with the
 * base keys whatever kind is named.
 */
#include "ModelKit/Collaboration/FlowLabelNode.hpp"
#include "ModelKit/Collaboration/FlowNode.hpp"
#include "ModelKit/Collaboration/FlowPlaceholderNode.hpp"
#include "ModelKit/Collaboration/FlowScreenNode.hpp"
#include "ModelKit/Collaboration/FlowShapeNode.hpp"
#include "ModelKit/Collaboration/FlowVariantGroupNode.hpp"
#include "ModelKit/DesignModelTesting.hpp"

#include <gtest/gtest.h>

#include <optional>

using ModelKit::Flow;
using ModelKit::Identifier;
using platform::json::DecodingError;
using platform::json::encodeToText;
using Node = Flow::Node;

namespace {

// Only the plain node offers the base factory; each kind's class is made through its own.
template <class NodeClass>
concept MadeThroughBaseFactory = requires {
    NodeClass::make(Identifier(), std::optional<Node::Kind>(), std::optional<platform::Point>());
};

// Static members are inherited, so a subclass that did not hide or remove the base `make` would
// accept these three arguments and let a caller pass a kind that disagrees with the class. These
// checks then fail the build, before any test runs.
static_assert(MadeThroughBaseFactory<Node>);
static_assert(!MadeThroughBaseFactory<Flow::ScreenNode>);
static_assert(!MadeThroughBaseFactory<Flow::VariantGroupNode>);
static_assert(!MadeThroughBaseFactory<Flow::LabelNode>);
static_assert(!MadeThroughBaseFactory<Flow::ShapeNode>);
static_assert(!MadeThroughBaseFactory<Flow::PlaceholderNode>);

} // namespace

TEST(FlowNode, KindIsLenient) {
    struct Case {
        const char* type;
        std::optional<Node::Kind> kind;
    };
    // The accepted text for a label is `TextLabelNode`, so `LabelNode` is unknown despite matching
    // the class name. Case counts too, which rules out `shapeNode`, and a number or null is
    // likewise unset without an error.
    const Case cases[] = {
        {R"("ScreenNode")", Node::Kind::screen},
        {R"("VariantGroupNode")", Node::Kind::variantGroup},
        {R"("TextLabelNode")", Node::Kind::label},
        {R"("ShapeNode")", Node::Kind::shape},
        {R"("PlaceholderNode")", Node::Kind::placeholder},
        {R"("LabelNode")", std::nullopt},
        {R"("shapeNode")", std::nullopt},
        {"3", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& c : cases) {
        auto node =
            designmodel::decode<Node>(std::string(R"({"_id":"n1","position":{"x":1,"y":2},"type":)") + c.type + "}");
        EXPECT_EQ(node->kind, c.kind) << c.type;
    }
}

TEST(FlowNode, PlainNodeRoundTrips) {
    // In the last row the kind says label, yet the node is decoded as the base class: its kind is
    // kept, but the text is neither read nor written back.
    const designmodel::RoundTripCase cases[] = {
        {"without kind", R"({"_id":"n1","position":{"x":1.5,"y":-2}})"},
        {"with kind", R"({"_id":"n1","type":"ShapeNode","position":{"x":1,"y":2}})"},
        {"the base reads no subclass keys",
         R"({"_id":"n1","type":"TextLabelNode","text":"Hi","position":{"x":1,"y":2}})",
         R"({"_id":"n1","type":"TextLabelNode","position":{"x":1,"y":2}})"},
    };
    designmodel::expectRoundTrips<Node>(cases);
}

TEST(FlowNode, RejectsMissingIdentifierOrPosition) {
    using Kind = DecodingError::Kind;
    // Position is required here although the factory takes it as an optional. A null gives
    // valueNotFound, which tells it apart from an absent key.
    const testsupport::DecodingFailureCase cases[] = {
        {"no position", R"({"_id":"n1","type":"ShapeNode"})", Kind::keyNotFound},
        {"null position", R"({"_id":"n1","position":null})", Kind::valueNotFound},
        {"position without y", R"({"_id":"n1","position":{"x":1}})", Kind::keyNotFound},
        {"position a number", R"({"_id":"n1","position":1})", Kind::typeMismatch},
        {"no identifier", R"({"position":{"x":1,"y":2}})", Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<Node>(cases);
}

TEST(FlowNode, EncodesThroughItsOwnClass) {
    // The label factory takes no kind; the class sets it, as the next check shows.
    std::shared_ptr<Node> label = Flow::LabelNode::make(Identifier("n1"), {3, 4}, std::nullopt, "Start");
    EXPECT_EQ(label->kind, Node::Kind::label);
    EXPECT_EQ(label->position, (platform::Point{3, 4}));
    // The pointer is to the base, yet `text` is written, so the encoder follows the object's
    // actual class.
    EXPECT_EQ(encodeToText(label), R"({"text":"Start","_id":"n1","type":"TextLabelNode","position":{"x":3,"y":4}})");
}

TEST(FlowNode, LeavesOutLocalIdentifierAndUnsetKind) {
    // A local identifier is usable in memory but has no `_id` in the output, and an unset kind has
    // no `type`. Such a text could not be decoded again, because reading requires `_id`.
    EXPECT_EQ(encodeToText(Node::make(Identifier::local(), std::nullopt, platform::Point{1, 2})),
              R"({"position":{"x":1,"y":2}})");
    EXPECT_EQ(encodeToText(Node::make(Identifier::local(), Node::Kind::screen, platform::Point{1, 2})),
              R"({"type":"ScreenNode","position":{"x":1,"y":2}})");
}
