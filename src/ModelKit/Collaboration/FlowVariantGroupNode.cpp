/*
 * Makes, reads and writes the node that holds a variant group summary and the identifier of its
 * default variant. The factory refuses a missing position or group, and encoding repeats both
 * checks because the fields stay open to change. Reading expects the whole group under its key,
 * while writing puts the group's identifier there.
 */
#include "ModelKit/Collaboration/FlowVariantGroupNode.hpp"

#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

namespace {
constexpr RequiredPart variantGroupPart{"Flow.VariantGroupNode",
                                        Flow::VariantGroupNode::VariantGroupNodeCodingKeys::variantGroup};
constexpr RequiredPart positionPart{"Flow.VariantGroupNode", Flow::Node::CodingKeys::position};
} // namespace

Flow::VariantGroupNode::VariantGroupNode(Identifier identifier, std::optional<platform::Point> position,
                                         std::shared_ptr<VariantGroup> variantGroup,
                                         Identifier defaultVariantIdentifier)
    : Node(std::move(identifier), Kind::variantGroup, position), variantGroup(std::move(variantGroup)),
      defaultVariantIdentifier(std::move(defaultVariantIdentifier)) {}

std::shared_ptr<Flow::VariantGroupNode> Flow::VariantGroupNode::make(Identifier identifier,
                                                                     std::optional<platform::Point> position,
                                                                     std::shared_ptr<VariantGroup> variantGroup,
                                                                     Identifier defaultVariantIdentifier) {
    // The default variant is taken as given and not compared with the group's screens. If position
    // and group are both missing, which one is reported is not fixed, as C++ leaves the order of
    // argument evaluation open.
    return std::shared_ptr<VariantGroupNode>(new VariantGroupNode(
        std::move(identifier), givenPart(positionPart, position), givenPart(variantGroupPart, std::move(variantGroup)),
        std::move(defaultVariantIdentifier)));
}

std::shared_ptr<Flow::VariantGroupNode> Flow::VariantGroupNode::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<VariantGroupNode> node(new VariantGroupNode());
    node->variantGroup = keys.decode<std::shared_ptr<VariantGroup>>(VariantGroupNodeCodingKeys::variantGroup);
    // Required when read, though encode leaves out an identifier that is local.
    node->defaultVariantIdentifier = keys.decode<Identifier>(VariantGroupNodeCodingKeys::defaultVariantIdentifier);
    // Adds the shared keys from the same object, including the position that a later encode
    // insists on.
    node->decodeNodeKeys(decoder);
    return node;
}

void Flow::VariantGroupNode::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    // Guards the dereference on the next line: a null group fails here under the name
    // Flow.VariantGroupNode.
    requirePart(keys, variantGroupPart, variantGroup);
    encodeIdentifier(keys, VariantGroupNodeCodingKeys::variantGroup, variantGroup->identifier);
    encodeIdentifier(keys, VariantGroupNodeCodingKeys::defaultVariantIdentifier, defaultVariantIdentifier);
    encodeNodeKeys(encoder, positionPart);
}

} // namespace ModelKit
