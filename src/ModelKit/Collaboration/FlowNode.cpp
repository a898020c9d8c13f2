/*
 * Codes the identifier, kind and position that flow nodes share. Decoding fills them in place on
 * an existing object, so a subclass can read its own keys first and then call in. Encoding mirrors
 * this, with the caller naming the class to report when the position is missing.
 */
#include "ModelKit/Collaboration/FlowNode.hpp"

#include "ModelKit/Extensions/GeometryCoding.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

namespace {
constexpr RequiredPart positionPart{"Flow.Node", Flow::Node::CodingKeys::position};
} // namespace

Flow::Node::Node(Identifier identifier, Kind kind, std::optional<platform::Point> position)
    : identifier(std::move(identifier)), kind(kind), position(position) {}

std::shared_ptr<Flow::Node> Flow::Node::make(Identifier identifier, std::optional<Kind> kind,
                                             std::optional<platform::Point> position) {
    std::shared_ptr<Node> node(new Node());
    node->identifier = std::move(identifier);
    node->kind = kind;
    node->position = givenPart(positionPart, position);
    return node;
}

std::shared_ptr<Flow::Node> Flow::Node::decode(const Decoder& decoder) {
    std::shared_ptr<Node> node(new Node());
    node->decodeNodeKeys(decoder);
    return node;
}

void Flow::Node::decodeNodeKeys(const Decoder& decoder) {
    auto keys = decoder.container();
    identifier = keys.decode<Identifier>(CodingKeys::identifier);
    kind = keys.decodeLeniently<Kind>(CodingKeys::kind);
    position = decodePoint(keys, CodingKeys::position);
}

void Flow::Node::encode(Encoder& encoder) const {
    encodeNodeKeys(encoder, positionPart);
}

// The parameter hides this file's constant of the same name, so a label without a position fails
// as Flow.LabelNode, not as Flow.Node.
void Flow::Node::encodeNodeKeys(Encoder& encoder, const RequiredPart& positionPart) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encodeIfPresent(CodingKeys::kind, kind);
    // Must run before the dereference below, which is undefined on an empty optional. The
    // identifier and kind are already written when this fails.
    requirePart(keys, positionPart, position);
    encodePoint(keys, CodingKeys::position, *position);
}

} // namespace ModelKit
