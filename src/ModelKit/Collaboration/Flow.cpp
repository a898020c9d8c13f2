/*
 * Builds and reads flows, and reads and writes their groups. `Flow::decode` collects the parts and
 * hands them to `make`, which creates the flow first and then passes each list through its setter,
 * so the elements can point back to a flow that already has an owner. Nodes take a longer path
 * than the other lists, since the class of each one depends on a kind found in its own JSON.
 */
#include "ModelKit/Collaboration/Flow.hpp"

#include "ModelKit/Collaboration/FlowConnector.hpp"
#include "ModelKit/Collaboration/FlowLabelNode.hpp"
#include "ModelKit/Collaboration/FlowNode.hpp"
#include "ModelKit/Collaboration/FlowPlaceholderNode.hpp"
#include "ModelKit/Collaboration/FlowScreenNode.hpp"
#include "ModelKit/Collaboration/FlowShapeNode.hpp"
#include "ModelKit/Collaboration/FlowVariantGroupNode.hpp"
#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

// A pointer to the `flow` member needs the complete node and connector classes. The flow's header
// only declares them, so these two types are defined here, once their headers have been included.
struct Flow::NodesPointBack : BackReference<&Flow::Node::flow> {};
struct Flow::ConnectorsPointBack : BackReference<&Flow::Connector::flow> {};

using platform::json::Decoder;
using platform::json::Encoder;
using platform::json::KeyedDecodingContainer;

namespace {
constexpr RequiredPart groupColorPart{"Flow.Group", Flow::Group::CodingKeys::color};

// The node class of the kind reads the element; a node that its class cannot read is no node at all.
std::shared_ptr<Flow::Node> decodeNodeOfKind(Flow::Node::Kind kind, const Decoder& decoder) {
    // Only `platform::Error` turns into a missing node; any other exception passes through and
    // ends the reading of the flow.
    try {
        switch (kind) {
        case Flow::Node::Kind::screen:
            return Flow::ScreenNode::decode(decoder);
        case Flow::Node::Kind::variantGroup:
            return Flow::VariantGroupNode::decode(decoder);
        case Flow::Node::Kind::label:
            return Flow::LabelNode::decode(decoder);
        case Flow::Node::Kind::shape:
            return Flow::ShapeNode::decode(decoder);
        case Flow::Node::Kind::placeholder:
            return Flow::PlaceholderNode::decode(decoder);
        }
    } catch (const platform::Error&) {
        return nullptr;
    }
    // Reached only when `kind` holds a value without a case above.
    return nullptr;
}

// Reads "nodes" twice: first every element as a plain node, which must succeed, to learn the kinds; then each
// element of a known kind as that kind's class, keeping the nodes that read and dropping the rest.
std::optional<Flow::Nodes> decodeNodes(const KeyedDecodingContainer& keys) {
    // A missing "nodes" key gives no list at all, while an empty array gives an empty list;
    // callers can tell the two apart.
    auto plainNodes = keys.decodeIfPresent<Flow::Nodes>(Flow::CodingKeys::nodes);
    if (!plainNodes) {
        return std::nullopt;
    }
    // This second view of the same array starts at its first element and moves in step with the
    // loop over `plainNodes`, so each kind is matched with the JSON it came from.
    auto elements = keys.nestedUnkeyedContainer(Flow::CodingKeys::nodes);
    Flow::Nodes nodes;
    // With three elements, a readable screen, a node without a known kind and a label that
    // LabelNode refuses, all three pass the plain reading but the result holds just the screen.
    // The nodes that remain keep their order.
    for (const auto& plainNode : *plainNodes) {
        if (plainNode->kind) {
            if (auto node = decodeNodeOfKind(*plainNode->kind, elements.currentDecoder())) {
                nodes.push_back(std::move(node));
            }
        }
        // Runs once per element, whether the node was kept or dropped. Without it the next kind
        // would be applied to the JSON of an earlier element.
        elements.skip();
    }
    return nodes;
}

} // namespace

std::shared_ptr<Flow::Group> Flow::Group::make(Identifier identifier, std::string name, std::shared_ptr<Color> color,
                                               std::optional<std::vector<Identifier>> nodes) {
    std::shared_ptr<Group> group(new Group());
    group->identifier = std::move(identifier);
    group->name = std::move(name);
    // A group without a colour is refused here, so a group from `make` or `decode` starts with
    // one. The field is public and can be cleared later, which is why `encode` checks it again.
    group->color = givenPart(groupColorPart, std::move(color));
    group->nodes = std::move(nodes);
    return group;
}

std::shared_ptr<Flow::Group> Flow::Group::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto identifier = keys.decode<Identifier>(CodingKeys::identifier);
    auto name = keys.decode<std::string>(CodingKeys::name);
    auto color = keys.decode<std::shared_ptr<Color>>(CodingKeys::color);
    // The list may be absent and then stays unset; the identifier, the name and the colour must be
    // there.
    auto nodes = keys.decodeIfPresent<std::vector<Identifier>>(CodingKeys::nodes);
    return make(std::move(identifier), std::move(name), std::move(color), std::move(nodes));
}

void Flow::Group::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::name, name);
    encodeRequired(keys, groupColorPart, color);
    keys.encodeIfPresent(CodingKeys::nodes, nodes);
}

std::shared_ptr<Flow> Flow::make(Identifier identifier, std::string name, std::optional<Nodes> nodes,
                                 std::optional<Connectors> connectors, std::optional<Groups> groups,
                                 std::optional<Dots> dots) {
    std::shared_ptr<Flow> flow(new Flow());
    flow->identifier = std::move(identifier);
    flow->name = std::move(name);
    // The setters run last and need `flow` to be owned by its shared pointer, since each element
    // stores a weak reference to it.
    flow->setNodes(std::move(nodes));
    flow->setConnectors(std::move(connectors));
    flow->setGroups(std::move(groups));
    flow->setDots(std::move(dots));
    return flow;
}

std::shared_ptr<Flow> Flow::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto identifier = keys.decodeIfPresent<Identifier>(CodingKeys::identifier);
    // A missing name becomes an empty string and does not fail the flow.
    auto name = keys.decodeIfPresent<std::string>(CodingKeys::name).value_or("");
    auto connectors = keys.decodeIfPresent<Connectors>(CodingKeys::connectors);
    auto groups = keys.decodeIfPresent<Groups>(CodingKeys::groups);
    auto dots = keys.decodeIfPresent<Dots>(CodingKeys::dots);
    // Reading the key directly as `Nodes` would yield plain nodes only, without the fields of
    // their kinds.
    auto nodes = decodeNodes(keys);
    // A flow the service has not stored yet has no identifier of its own.
    return make(identifier ? std::move(*identifier) : Identifier::local(), std::move(name), std::move(nodes),
                std::move(connectors), std::move(groups), std::move(dots));
}

// Replaces the whole list; passing `std::nullopt` leaves the flow without one. The other list
// setters work the same way.
void Flow::setNodes(std::optional<Nodes> nodes) {
    nodes_.assign(*this, std::move(nodes));
}

// The callback receives the optional itself, so it can create, edit or clear the list, and must
// check that there is one before touching elements. Going through `modify` is what lets added
// nodes get their reference to this flow.
void Flow::modifyNodes(const std::function<void(std::optional<Nodes>&)>& change) {
    nodes_.modify(*this, change);
}

void Flow::setConnectors(std::optional<Connectors> connectors) {
    connectors_.assign(*this, std::move(connectors));
}

void Flow::modifyConnectors(const std::function<void(std::optional<Connectors>&)>& change) {
    connectors_.modify(*this, change);
}

void Flow::setGroups(std::optional<Groups> groups) {
    groups_.assign(*this, std::move(groups));
}

void Flow::modifyGroups(const std::function<void(std::optional<Groups>&)>& change) {
    groups_.modify(*this, change);
}

void Flow::setDots(std::optional<Dots> dots) {
    dots_.assign(*this, std::move(dots));
}

void Flow::modifyDots(const std::function<void(std::optional<Dots>&)>& change) {
    dots_.modify(*this, change);
}

} // namespace ModelKit
