/*
 * Declares a flow node that carries a text and an optional width, with one factory for code and
 * one for JSON.
 */
#pragma once

#include "ModelKit/Collaboration/FlowNode.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// A free text on the flow's canvas.
class Flow::LabelNode : public Flow::Node {
public:
    struct LabelNodeCodingKeys {
        static constexpr std::string_view text = "text", width = "width";
    };

    std::string text;
    // Empty when no width was given; the key is then left out of the JSON.
    std::optional<double> width;

    // Takes the position by value, so unlike the base factory it has no missing position to
    // refuse.
    static std::shared_ptr<LabelNode> make(Identifier identifier, platform::Point position, std::optional<double> width,
                                           std::string text);
    static std::shared_ptr<LabelNode> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const override;

private:
    LabelNode() = default;
    LabelNode(Identifier identifier, platform::Point position, std::optional<double> width, std::string text);
};

} // namespace ModelKit
