/*
 * Checks the flow as the owner of four optional lists: nodes, connectors, groups and dots.
 * Decoding turns JSON nodes into the class of their kind and drops those that class cannot read,
 * while errors in the other lists fail the whole flow. However a list arrives, by decoding, by
 * make, by a setter or by a modify callback, its elements get a weak reference back to the flow. A
 * null element is refused with an error that names the list. The group's own JSON is checked at
 * the end, since it differs between reading and writing.
 */
#include "ModelKit/Collaboration/Flow.hpp"
#include "ModelKit/Collaboration/FlowConnector.hpp"
#include "ModelKit/Collaboration/FlowNode.hpp"
#include "ModelKit/Collaboration/FlowScreenNode.hpp"
#include "ModelKit/Collaboration/FlowShapeNode.hpp"
#include "ModelKit/DesignModelTesting.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

using ModelKit::Color;
using ModelKit::Flow;
using ModelKit::Identifier;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

// The fixtures refer to one another: the connector runs from n1 to n3 and the group holds n1. The
// gap at n2 is filled by the tests that put a node to be dropped between these two.
constexpr const char* screenNode = R"({"_id":"n1","type":"ScreenNode","position":{"x":0,"y":0},"screen":{"_id":"s1"}})";
constexpr const char* shapeNode = R"({"_id":"n3","type":"ShapeNode","position":{"x":5,"y":5},"text":"Go","width":8,)"
                                  R"("height":4,"color":{"r":1,"g":2,"b":3,"a":1}})";
constexpr const char* connector = R"({"_id":"c1","start":{"node":"n1","nodePosition":{"x":1,"y":2,"dotIndex":0}},)"
                                  R"("end":{"node":"n3","nodePosition":{"x":3,"y":4,"dotIndex":1}}})";
constexpr const char* group = R"({"_id":"g1","name":"Sign-up","color":{"r":1,"g":2,"b":3,"a":1},"nodes":["n1"]})";
constexpr const char* dot = R"({"_id":"d1","name":"Dot","x":1,"y":2,"color":{"r":1,"g":2,"b":3,"a":1},"comments":[]})";

// Takes the nodes as JSON text already joined by commas, without the surrounding brackets.
std::string flowWithNodes(const std::string& nodes) {
    return R"({"_id":"f1","name":"Onboarding","nodes":[)" + nodes + "]}";
}

// Compares the locked pointer with the flow itself, so an equal but separate flow would not pass.
// The list must be present, but an empty one passes without a comparison. The ASSERT only leaves
// this helper, and the calling test goes on.
template <class Elements>
void expectPointBackTo(const std::optional<Elements>& elements, const std::shared_ptr<Flow>& flow) {
    ASSERT_TRUE(elements);
    for (const auto& element : *elements) {
        EXPECT_EQ(element->flow.lock(), flow);
    }
}

} // namespace

// An absent list and an empty one are kept apart: "nodes":[] gives a list of size 0, while the
// three lists that are not mentioned have no value.
TEST(Flow, OnlyAnEmptyNodeListGivesALocalUnnamedFlow) {
    auto flow = designmodel::decode<Flow>(R"({"nodes":[]})");
    EXPECT_TRUE(flow->identifier.isLocal());
    // Without an "_id" the flow gets a local identifier, recognisable by this prefix, instead of
    // failing.
    EXPECT_TRUE(flow->identifier.rawValue().starts_with("MACOS-"));
    EXPECT_EQ(flow->name, "");
    ASSERT_TRUE(flow->nodes());
    EXPECT_TRUE(flow->nodes()->empty());
    EXPECT_FALSE(flow->connectors());
    EXPECT_FALSE(flow->groups());
    EXPECT_FALSE(flow->dots());
    EXPECT_TRUE(flow->barrel.expired());
}

// An explicit null counts as a missing key here, so even "nodes":null gives no list rather than an
// empty one.
TEST(Flow, NullIdentifierAndNameAreAbsent) {
    auto flow = designmodel::decode<Flow>(R"({"_id":null,"name":null,"nodes":null})");
    EXPECT_TRUE(flow->identifier.isLocal());
    EXPECT_EQ(flow->name, "");
    EXPECT_FALSE(flow->nodes());
}

// The middle node has an unknown kind. It is skipped without an error, so three JSON nodes give
// two elements, and n3 moves up to index 1.
TEST(Flow, EachNodeBecomesItsKindsClass) {
    auto flow = designmodel::decode<Flow>(flowWithNodes(
        std::string(screenNode) + R"(,{"_id":"n2","type":"CircleNode","position":{"x":1,"y":1}},)" + shapeNode));
    ASSERT_TRUE(flow->nodes());
    ASSERT_EQ(flow->nodes()->size(), 2u);
    // References to the nodes let typeid report the dynamic class, so an object of the plain base
    // class would not pass as a screen or shape node.
    const auto& first = *flow->nodes()->at(0);
    const auto& second = *flow->nodes()->at(1);
    EXPECT_EQ(typeid(first), typeid(Flow::ScreenNode));
    EXPECT_EQ(first.identifier.rawValue(), "n1");
    EXPECT_EQ(typeid(second), typeid(Flow::ShapeNode));
    EXPECT_EQ(second.identifier.rawValue(), "n3");
}

// The nodes here do have a readable identifier and position. What fails is their kind or a key
// only their kind's class needs, and that costs the flow just the one node.
TEST(Flow, NodesTheirKindsClassCannotReadAreDropped) {
    struct Case {
        const char* name;
        const char* node;
    };
    const Case cases[] = {
        {"screen node without screen", R"({"_id":"n2","type":"ScreenNode","position":{"x":1,"y":1}})"},
        {"shape node without colour",
         R"({"_id":"n2","type":"ShapeNode","position":{"x":1,"y":1},"text":"A","width":1,"height":1})"},
        {"label node named by a wrong kind", R"({"_id":"n2","type":"LabelNode","position":{"x":1,"y":1},"text":"A"})"},
        {"node without kind", R"({"_id":"n2","position":{"x":1,"y":1}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The unreadable node stands between two good ones, so the checks show that its neighbours
        // survive and keep their order.
        auto flow = designmodel::decode<Flow>(flowWithNodes(std::string(screenNode) + "," + c.node + "," + shapeNode));
        ASSERT_TRUE(flow->nodes());
        ASSERT_EQ(flow->nodes()->size(), 2u);
        EXPECT_EQ(flow->nodes()->front()->identifier.rawValue(), "n1");
        EXPECT_EQ(flow->nodes()->back()->identifier.rawValue(), "n3");
    }
}

// The counterpart to dropping: a node must have an identifier and a complete position whatever its
// kind, and without them the whole flow fails. The ShapeNode without a position would also be
// unreadable as a shape, yet the missing position decides and it is not skipped. Connectors,
// groups and dots get no such leniency, so one unreadable element there fails the flow.
TEST(Flow, NodesThatAreNotPlainNodesFailTheFlow) {
    using Kind = DecodingError::Kind;
    // These strings are named locals because the table keeps only pointers from c_str(), which
    // must stay valid until the helper has run. The connector text is a literal and needs no such
    // care.
    const auto noPosition = flowWithNodes(R"({"_id":"n2","type":"ShapeNode"})");
    const auto positionWithoutY = flowWithNodes(R"({"_id":"n2","type":"ScreenNode","position":{"x":1}})");
    const auto noIdentifier = flowWithNodes(R"({"type":"ScreenNode","position":{"x":1,"y":1}})");
    const auto connectorWithoutEnd =
        R"({"nodes":[],"connectors":[{"_id":"c1","start":{"node":"n1","nodePosition":{"x":1,"y":2,"dotIndex":0}}}]})";
    const testsupport::DecodingFailureCase cases[] = {
        {"node without position", noPosition.c_str(), Kind::keyNotFound},
        {"node position without y", positionWithoutY.c_str(), Kind::keyNotFound},
        {"node without identifier", noIdentifier.c_str(), Kind::keyNotFound},
        {"nodes an object", R"({"nodes":{"_id":"n1","position":{"x":1,"y":1}}})", Kind::typeMismatch},
        {"connector without end", connectorWithoutEnd, Kind::keyNotFound},
        {"group without colour", R"({"groups":[{"_id":"g1","name":"A"}]})", Kind::keyNotFound},
        {"group nodes not strings",
         R"({"groups":[{"_id":"g1","name":"A","color":{"r":1,"g":2,"b":3,"a":1},)"
         R"("nodes":[1]}]})",
         Kind::typeMismatch},
        {"failing dot", R"({"dots":[{"_id":"d1","x":1,"y":2}]})", Kind::keyNotFound},
        {"identifier not a string", R"({"_id":5})", Kind::typeMismatch},
        {"name not a string", R"({"name":true})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Flow>(cases);
}

// The references can be set only once the flow object exists under a shared pointer, so the check
// compares against the very pointer that decode returned.
TEST(Flow, DecodedElementsPointBackToTheFlow) {
    auto flow = designmodel::decode<Flow>(std::string(R"({"_id":"f1","nodes":[)") + screenNode + "," + shapeNode +
                                          R"(],"connectors":[)" + connector + R"(],"groups":[)" + group +
                                          R"(],"dots":[)" + dot + "]}");
    EXPECT_EQ(flow->identifier.rawValue(), "f1");
    expectPointBackTo(flow->nodes(), flow);
    expectPointBackTo(flow->connectors(), flow);
    expectPointBackTo(flow->groups(), flow);
    expectPointBackTo(flow->dots(), flow);
}

// Guards against linking that depends on the node list: with "nodes" absent, the remaining three
// lists must still be linked.
TEST(Flow, WithoutNodesTheOtherListsStillPointBack) {
    auto flow = designmodel::decode<Flow>(std::string(R"({"connectors":[)") + connector + R"(],"groups":[)" + group +
                                          R"(],"dots":[)" + dot + "]}");
    EXPECT_FALSE(flow->nodes());
    expectPointBackTo(flow->connectors(), flow);
    expectPointBackTo(flow->groups(), flow);
    expectPointBackTo(flow->dots(), flow);
}

// The reference tells which flow last took the element, not whether the element is still in that
// flow's list. Code that follows it must not treat it as proof of membership.
TEST(Flow, AssignedListsAreLinkedAndLeaversKeepTheirReference) {
    auto first = Flow::Node::make(Identifier("a"), std::nullopt, platform::Point{});
    auto second = Flow::Node::make(Identifier("b"), std::nullopt, platform::Point{});
    auto flow = Flow::make(Identifier("f1"), "Flow");

    flow->setNodes(Flow::Nodes{first, second});
    EXPECT_EQ(first->flow.lock(), flow);
    EXPECT_EQ(second->flow.lock(), flow);

    // The new list leaves out the first node, but its reference is not cleared and still leads to
    // the flow.
    flow->setNodes(Flow::Nodes{second});
    EXPECT_EQ(first->flow.lock(), flow);

    auto groupColor = Color::make({.identifier = Identifier("c"), .red = 1, .green = 2, .blue = 3, .alpha = 1});
    auto added = Flow::Group::make(Identifier("g1"), "Group", groupColor, std::nullopt);
    // The callback gets the optional itself, not the list inside it, so it can create a list where
    // the flow had none.
    flow->modifyGroups([&](auto& groups) { groups = Flow::Groups{added}; });
    EXPECT_EQ(added->flow.lock(), flow);

    // A newer owner overwrites the reference. The first node had already left the old flow's list,
    // but the group is still in it, so afterwards the group is listed by both flows and points
    // only to the later one.
    auto made =
        Flow::make(Identifier("f2"), "Other", Flow::Nodes{first}, std::nullopt, Flow::Groups{added}, std::nullopt);
    EXPECT_EQ(first->flow.lock(), made);
    EXPECT_EQ(added->flow.lock(), made);
}

// A refused change must leave the flow as it was, whether the null comes through a setter or
// through a modify callback. The flow starts with one node so that an unwanted change would show.
TEST(Flow, ANullPartIsRefusedNamingItsList) {
    auto kept = Flow::Node::make(Identifier("a"), std::nullopt, platform::Point{});
    auto flow = Flow::make(Identifier("f1"), "Flow", Flow::Nodes{kept});
    struct Refusal {
        std::function<void()> refuse;
        const char* listName;
    };
    // The second entry pushes through the optional with an arrow, which is valid only because the
    // flow was made with a node list. The dots entry assigns a new list instead, since the flow
    // has none.
    const Refusal refusals[] = {
        {[&] { flow->setNodes(Flow::Nodes{nullptr}); }, "Flow.nodes"},
        {[&] { flow->modifyNodes([](auto& nodes) { nodes->push_back(nullptr); }); }, "Flow.nodes"},
        {[&] { flow->setConnectors(Flow::Connectors{nullptr}); }, "Flow.connectors"},
        {[&] { flow->setGroups(Flow::Groups{nullptr}); }, "Flow.groups"},
        {[&] { flow->modifyDots([](auto& dots) { dots = Flow::Dots{nullptr}; }); }, "Flow.dots"},
        {[&] { Flow::make(Identifier("f2"), "Other", Flow::Nodes{nullptr}); },
         "Flow.nodes"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.listName);
        // A plain try block is used because the error's content is checked too, not only its type.
        // The failure line is reached only if the call returns normally.
        try {
            refusal.refuse();
            ADD_FAILURE() << "a null part was taken";
        } catch (const ModelKit::NullChildError& error) {
            EXPECT_EQ(error.listName(), refusal.listName);
        }
    }
    // Checked after the whole run: the null pushed inside modifyNodes has not stayed in the list,
    // and the refused setters have created no connectors, groups or dots.
    ASSERT_EQ(flow->nodes()->size(), 1u);
    EXPECT_EQ(flow->nodes()->front(), kept);
    EXPECT_FALSE(flow->connectors() || flow->groups() || flow->dots());
}

// A group leaves out its own identifier even when it is not local, yet writes its node identifiers
// even when they are. This is unlike the screen node, which leaves local identifiers out.
TEST(FlowGroup, WritesNameColourAndEveryNodeButNeverItsIdentifier) {
    auto groupColor = Color::make({.identifier = Identifier("c"), .red = 1, .green = 2, .blue = 3, .alpha = 1});
    auto local = Identifier::local();
    auto checkout =
        Flow::Group::make(Identifier::local(), "Checkout", groupColor, std::vector{local, Identifier("n2")});
    // The local identifier's value is not known beforehand, so the expected text is put together
    // from it.
    EXPECT_EQ(encodeToText(checkout),
              R"({"name":"Checkout","color":{"r":1,"g":2,"b":3,"a":1},"nodes":[")" + std::string(local.rawValue()) +
                  R"(","n2"]})");

    // Null nodes mean no list, and the key is left out of the output. An empty list stays an empty
    // list, so the two cases remain distinct in the text.
    const designmodel::RoundTripCase cases[] = {
        {"service identifier", group, R"({"name":"Sign-up","color":{"r":1,"g":2,"b":3,"a":1},"nodes":["n1"]})"},
        {"no nodes", R"({"_id":"g1","name":"A","color":{"r":1,"g":2,"b":3,"a":1},"nodes":null})",
         R"({"name":"A","color":{"r":1,"g":2,"b":3,"a":1}})"},
        {"empty nodes", R"({"_id":"g1","name":"A","color":{"r":1,"g":2,"b":3,"a":1},"nodes":[]})",
         R"({"name":"A","color":{"r":1,"g":2,"b":3,"a":1},"nodes":[]})"},
    };
    designmodel::expectRoundTrips<Flow::Group>(cases);
}

TEST(FlowGroup, RejectsMissingKeys) {
    using Kind = DecodingError::Kind;
    // The identifier is required on reading although it is never written. The first row has the
    // form a group without nodes is written in, and it cannot be read back.
    const testsupport::DecodingFailureCase cases[] = {
        {"no identifier", R"({"name":"A","color":{"r":1,"g":2,"b":3,"a":1}})", Kind::keyNotFound},
        {"no name", R"({"_id":"g1","color":{"r":1,"g":2,"b":3,"a":1}})", Kind::keyNotFound},
        {"nodes not a list", R"({"_id":"g1","name":"A","color":{"r":1,"g":2,"b":3,"a":1},"nodes":"n1"})",
         Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Flow::Group>(cases);
}
