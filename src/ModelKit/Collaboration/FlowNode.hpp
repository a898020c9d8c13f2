#pragma once

#include "ModelKit/Collaboration/Flow.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Extensions/RequiredPart.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace ModelKit {

// One item on a flow's canvas. A node of a known kind is an object of that kind's class, made by the class's own
// factory; this base factory makes plain nodes only, which is what a flow reads first to learn each node's kind.
// One flat JSON object holds a subclass's keys and the node's keys side by side.
class Flow::Node {
public:
    enum class Kind { screen, variantGroup, label, shape, placeholder };

    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", kind = "type", position = "position";
    };

    Identifier identifier;
    // Lenient: a node of a kind this model does not know has none.
    std::optional<Kind> kind;
    // Required: a factory refuses a node without it and encoding fails without it, as the decoder does, each naming
    // the node's own class ("Flow.ScreenNode.position").
    std::optional<platform::Point> position;
    // Set by the flow that holds the node; never coded.
    std::weak_ptr<Flow> flow;

    virtual ~Node() = default;

    // A missing position is refused with a MissingPartError.
    static std::shared_ptr<Node> make(Identifier identifier, std::optional<Kind> kind,
                                      std::optional<platform::Point> position);
    static std::shared_ptr<Node> decode(const platform::json::Decoder& decoder);
    virtual void encode(platform::json::Encoder& encoder) const;

protected:
    Node() = default;
    Node(Identifier identifier, Kind kind, std::optional<platform::Point> position);

    // Reads the node's keys from the subclass's JSON object, after the subclass has read its own.
    void decodeNodeKeys(const platform::json::Decoder& decoder);
    // Writes the node's keys into the subclass's JSON object, after the subclass has written its own; a missing
    // position fails as the subclass's part.
    void encodeNodeKeys(platform::json::Encoder& encoder, const RequiredPart& positionPart) const;
};

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Flow::Node::Kind> =
    platform::json::stringRawValues<ModelKit::Flow::Node::Kind>({
        {ModelKit::Flow::Node::Kind::screen, "ScreenNode"},
        {ModelKit::Flow::Node::Kind::variantGroup, "VariantGroupNode"},
        {ModelKit::Flow::Node::Kind::label, "TextLabelNode"},
        {ModelKit::Flow::Node::Kind::shape, "ShapeNode"},
        {ModelKit::Flow::Node::Kind::placeholder, "PlaceholderNode"},
    });
