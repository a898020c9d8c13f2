/*
 * Makes, reads and writes the node that holds a screen summary. The factory refuses a missing
 * position or screen, and encoding checks both again because the fields are public and can be
 * emptied afterwards. The screen key differs by direction: a whole summary is read from it, but an
 * identifier is written to it.
 */
#include "ModelKit/Collaboration/FlowScreenNode.hpp"

#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

namespace {
constexpr RequiredPart screenPart{"Flow.ScreenNode", Flow::ScreenNode::ScreenNodeCodingKeys::screen};
constexpr RequiredPart positionPart{"Flow.ScreenNode", Flow::Node::CodingKeys::position};
} // namespace

Flow::ScreenNode::ScreenNode(Identifier identifier, std::optional<platform::Point> position,
                             std::shared_ptr<Screen> screen)
    : Node(std::move(identifier), Kind::screen, position), screen(std::move(screen)) {}

std::shared_ptr<Flow::ScreenNode> Flow::ScreenNode::make(Identifier identifier, std::optional<platform::Point> position,
                                                         std::shared_ptr<Screen> screen) {
    // With both parts missing, either may be the one reported, since C++ does not fix the order in
    // which constructor arguments are evaluated.
    return std::shared_ptr<ScreenNode>(new ScreenNode(std::move(identifier), givenPart(positionPart, position),
                                                      givenPart(screenPart, std::move(screen))));
}

std::shared_ptr<Flow::ScreenNode> Flow::ScreenNode::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<ScreenNode> node(new ScreenNode());
    node->screen = keys.decode<std::shared_ptr<Screen>>(ScreenNodeCodingKeys::screen);
    node->decodeNodeKeys(decoder);
    return node;
}

void Flow::ScreenNode::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    // Has to precede the next line, which dereferences the screen pointer to reach its identifier.
    requirePart(keys, screenPart, screen);
    encodeIdentifier(keys, ScreenNodeCodingKeys::screen, screen->identifier);
    encodeNodeKeys(encoder, positionPart);
}

} // namespace ModelKit
