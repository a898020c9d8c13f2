/*
 * Declares the shape node and the table of JSON strings for its shape kinds. The node adds its
 * look, text and size to the position and identity kept by its base, and both factories return it
 * with a colour set.
 */
#pragma once

#include "ModelKit/Collaboration/FlowNode.hpp"
#include "ModelKit/Design/Color.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// A coloured shape with a text on the flow's canvas.
class Flow::ShapeNode : public Flow::Node {
public:
    enum class ShapeKind { rectangle, pill, diamond };

    // The shape's kind is under shapeType because the base class keeps the node's kind under type
    // in the same flat object.
    struct ShapeNodeCodingKeys {
        static constexpr std::string_view shapeKind = "shapeType", text = "text", width = "width", height = "height",
                                          color = "color", hasFlexibleHeight = "flexibleHeight";
    };

    // Lenient: a shape this model does not know has none.
    std::optional<ShapeKind> shapeKind;
    std::string text;
    platform::Size size;
    // A pointer, so it can be null after a later assignment; encoding then fails instead of
    // leaving the colour out.
    std::shared_ptr<Color> color;
    bool hasFlexibleHeight = false;

    static std::shared_ptr<ShapeNode> make(Identifier identifier, platform::Point position,
                                           std::optional<ShapeKind> shapeKind, platform::Size size, std::string text,
                                           std::shared_ptr<Color> color, bool hasFlexibleHeight);
    static std::shared_ptr<ShapeNode> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const override;

private:
    // Used by decode, which must fill the colour, the position and the node's kind afterwards.
    ShapeNode() = default;
    ShapeNode(Identifier identifier, platform::Point position, std::optional<ShapeKind> shapeKind, platform::Size size,
              std::string text, std::shared_ptr<Color> color, bool hasFlexibleHeight);
};

} // namespace ModelKit

// A new shape kind needs its string here as well, or its JSON value has no enumerator to map to.
template <>
inline constexpr auto platform::json::rawValues<ModelKit::Flow::ShapeNode::ShapeKind> =
    platform::json::stringRawValues<ModelKit::Flow::ShapeNode::ShapeKind>({
        {ModelKit::Flow::ShapeNode::ShapeKind::rectangle, "rectangle"},
        {ModelKit::Flow::ShapeNode::ShapeKind::pill, "pill"},
        {ModelKit::Flow::ShapeNode::ShapeKind::diamond, "diamond"},
    });
