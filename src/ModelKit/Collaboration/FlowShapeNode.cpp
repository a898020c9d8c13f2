/*
 * Makes, reads and writes the shape kind of flow node. The colour is the one part of its own that
 * can be missing by type yet is required, so the factory and the encoder both check it, and the
 * decoder reads it as a required key. Shape keys are coded first, then the base class adds the
 * shared ones to the same object.
 */
#include "ModelKit/Collaboration/FlowShapeNode.hpp"

#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

namespace {
constexpr RequiredPart colorPart{"Flow.ShapeNode", Flow::ShapeNode::ShapeNodeCodingKeys::color};
constexpr RequiredPart positionPart{"Flow.ShapeNode", Flow::Node::CodingKeys::position};
} // namespace

Flow::ShapeNode::ShapeNode(Identifier identifier, platform::Point position, std::optional<ShapeKind> shapeKind,
                           platform::Size size, std::string text, std::shared_ptr<Color> color, bool hasFlexibleHeight)
    : Node(std::move(identifier), Kind::shape, position), shapeKind(shapeKind), text(std::move(text)), size(size),
      color(std::move(color)), hasFlexibleHeight(hasFlexibleHeight) {}

std::shared_ptr<Flow::ShapeNode> Flow::ShapeNode::make(Identifier identifier, platform::Point position,
                                                       std::optional<ShapeKind> shapeKind, platform::Size size,
                                                       std::string text, std::shared_ptr<Color> color,
                                                       bool hasFlexibleHeight) {
    // Only the colour is checked here: the position comes by value, and an empty shape kind is
    // allowed.
    return std::shared_ptr<ShapeNode>(new ShapeNode(std::move(identifier), position, shapeKind, size, std::move(text),
                                                    givenPart(colorPart, std::move(color)), hasFlexibleHeight));
}

std::shared_ptr<Flow::ShapeNode> Flow::ShapeNode::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<ShapeNode> node(new ShapeNode());
    node->size.width = keys.decode<double>(ShapeNodeCodingKeys::width);
    node->size.height = keys.decode<double>(ShapeNodeCodingKeys::height);
    // An unknown shape, say a shapeType of hexagon, leaves the kind empty and the node still
    // loads; encode then omits the key.
    node->shapeKind = keys.decodeLeniently<ShapeKind>(ShapeNodeCodingKeys::shapeKind);
    // Required here, unlike a placeholder's text, so a shape without this key fails to decode.
    node->text = keys.decode<std::string>(ShapeNodeCodingKeys::text);
    node->color = keys.decode<std::shared_ptr<Color>>(ShapeNodeCodingKeys::color);
    // An absent flag means a fixed height. Encode writes the flag even when false, so the key
    // appears after one round of reading and writing.
    node->hasFlexibleHeight = keys.decodeIfPresent<bool>(ShapeNodeCodingKeys::hasFlexibleHeight).value_or(false);
    node->decodeNodeKeys(decoder);
    return node;
}

void Flow::ShapeNode::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(ShapeNodeCodingKeys::shapeKind, shapeKind);
    keys.encode(ShapeNodeCodingKeys::text, text);
    keys.encode(ShapeNodeCodingKeys::width, size.width);
    keys.encode(ShapeNodeCodingKeys::height, size.height);
    // Checks and writes the colour in one call. A null colour fails here as a part of
    // Flow.ShapeNode, after the text and size have been written.
    encodeRequired(keys, colorPart, color);
    keys.encode(ShapeNodeCodingKeys::hasFlexibleHeight, hasFlexibleHeight);
    encodeNodeKeys(encoder, positionPart);
}

} // namespace ModelKit
