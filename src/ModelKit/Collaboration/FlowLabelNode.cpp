/*
 * Makes, reads and writes the label kind of flow node. A label made from code goes through the
 * full constructor, which fixes its kind, while one read from JSON starts empty and takes its kind
 * from the object's type key. Both directions handle the label's own keys first and then hand the
 * same flat object to the base class.
 */
#include "ModelKit/Collaboration/FlowLabelNode.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

namespace {
constexpr RequiredPart positionPart{"Flow.LabelNode", Flow::Node::CodingKeys::position};
} // namespace

Flow::LabelNode::LabelNode(Identifier identifier, platform::Point position, std::optional<double> width,
                           std::string text)
    : Node(std::move(identifier), Kind::label, position), text(std::move(text)), width(width) {}

std::shared_ptr<Flow::LabelNode> Flow::LabelNode::make(Identifier identifier, platform::Point position,
                                                       std::optional<double> width, std::string text) {
    return std::shared_ptr<LabelNode>(new LabelNode(std::move(identifier), position, width, std::move(text)));
}

std::shared_ptr<Flow::LabelNode> Flow::LabelNode::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<LabelNode> node(new LabelNode());
    node->text = keys.decode<std::string>(LabelNodeCodingKeys::text);
    node->width = keys.decodeIfPresent<double>(LabelNodeCodingKeys::width);
    // Fills the identifier, kind and position that the default constructor left unset; without
    // this call the label would have no position and could not be encoded.
    node->decodeNodeKeys(decoder);
    return node;
}

void Flow::LabelNode::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(LabelNodeCodingKeys::text, text);
    keys.encodeIfPresent(LabelNodeCodingKeys::width, width);
    encodeNodeKeys(encoder, positionPart);
}

} // namespace ModelKit
