#pragma once

#include "ModelKit/Collaboration/FlowNode.hpp"
#include "ModelKit/Collaboration/FlowScreen.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace ModelKit {

// A node that shows a design screen. It reads the screen's summary and writes back only its identifier.
class Flow::ScreenNode : public Flow::Node {
public:
    struct ScreenNodeCodingKeys {
        static constexpr std::string_view screen = "screen";
    };

    std::shared_ptr<Screen> screen;

    static std::shared_ptr<ScreenNode> make(Identifier identifier, std::optional<platform::Point> position,
                                            std::shared_ptr<Screen> screen);
    static std::shared_ptr<ScreenNode> decode(const platform::json::Decoder& decoder);
    // Writes the screen's identifier unless it is local, then the node's keys.
    void encode(platform::json::Encoder& encoder) const override;

private:
    ScreenNode() = default;
    ScreenNode(Identifier identifier, std::optional<platform::Point> position, std::shared_ptr<Screen> screen);
};

} // namespace ModelKit
