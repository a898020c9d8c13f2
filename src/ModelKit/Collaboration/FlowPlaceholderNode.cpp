/*
 * Makes, reads and writes the placeholder kind of flow node. The factory passes its values
 * straight to the constructor, which fixes the kind; decoding instead fills an empty object field
 * by field and leaves the shared keys to the base class. Reading is strict about the size and
 * tolerant about the text, placeholder kind and template.
 */
#include "ModelKit/Collaboration/FlowPlaceholderNode.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

namespace {
constexpr RequiredPart positionPart{"Flow.PlaceholderNode", Flow::Node::CodingKeys::position};
} // namespace

Flow::PlaceholderNode::PlaceholderNode(Identifier identifier, platform::Point position,
                                       std::optional<PlaceholderKind> placeholderKind, platform::Size size,
                                       std::string text, std::optional<Template> placeholderTemplate)
    : Node(std::move(identifier), Kind::placeholder, position), placeholderKind(placeholderKind), text(std::move(text)),
      size(size), placeholderTemplate(placeholderTemplate) {}

std::shared_ptr<Flow::PlaceholderNode> Flow::PlaceholderNode::make(Identifier identifier, platform::Point position,
                                                                   std::optional<PlaceholderKind> placeholderKind,
                                                                   platform::Size size, std::string text,
                                                                   std::optional<Template> placeholderTemplate) {
    // The constructor is private, so std::make_shared could not call it; this member can, and
    // hands the object to the shared pointer at once.
    return std::shared_ptr<PlaceholderNode>(new PlaceholderNode(std::move(identifier), position, placeholderKind, size,
                                                                std::move(text), placeholderTemplate));
}

std::shared_ptr<Flow::PlaceholderNode> Flow::PlaceholderNode::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<PlaceholderNode> node(new PlaceholderNode());
    // The size is two required keys lying flat beside the others, not a nested object, so its
    // halves are read and written one by one.
    node->size.width = keys.decode<double>(PlaceholderNodeCodingKeys::width);
    node->size.height = keys.decode<double>(PlaceholderNodeCodingKeys::height);
    // A string outside the table leaves the field empty instead of failing the whole node, and
    // encode then leaves out the key. The template below follows the same rule.
    node->placeholderKind = keys.decodeLeniently<PlaceholderKind>(PlaceholderNodeCodingKeys::placeholderKind);
    // A missing text reads as empty text. Encode writes the text unconditionally, so a node read
    // without that key is written back with it.
    node->text = keys.decodeIfPresent<std::string>(PlaceholderNodeCodingKeys::text).value_or("");
    node->placeholderTemplate = keys.decodeLeniently<Template>(PlaceholderNodeCodingKeys::placeholderTemplate);
    node->decodeNodeKeys(decoder);
    return node;
}

void Flow::PlaceholderNode::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(PlaceholderNodeCodingKeys::placeholderKind, placeholderKind);
    keys.encode(PlaceholderNodeCodingKeys::text, text);
    keys.encode(PlaceholderNodeCodingKeys::width, size.width);
    keys.encode(PlaceholderNodeCodingKeys::height, size.height);
    keys.encodeIfPresent(PlaceholderNodeCodingKeys::placeholderTemplate, placeholderTemplate);
    encodeNodeKeys(encoder, positionPart);
}

} // namespace ModelKit
