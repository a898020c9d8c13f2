#pragma once

#include "ModelKit/Collaboration/FlowNode.hpp"
#include "ModelKit/Collaboration/FlowVariantGroup.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace ModelKit {

// A node that shows a variant group of screens, opened on its default variant. It reads the group's summary and
// writes back only its identifier.
class Flow::VariantGroupNode : public Flow::Node {
public:
    struct VariantGroupNodeCodingKeys {
        static constexpr std::string_view variantGroup = "variantGroup", defaultVariantIdentifier = "defaultVariant";
    };

    std::shared_ptr<VariantGroup> variantGroup;
    Identifier defaultVariantIdentifier;

    static std::shared_ptr<VariantGroupNode> make(Identifier identifier, std::optional<platform::Point> position,
                                                  std::shared_ptr<VariantGroup> variantGroup,
                                                  Identifier defaultVariantIdentifier);
    static std::shared_ptr<VariantGroupNode> decode(const platform::json::Decoder& decoder);
    // Writes the group's identifier and the default variant, each unless local, then the node's keys.
    void encode(platform::json::Encoder& encoder) const override;

private:
    VariantGroupNode() = default;
    VariantGroupNode(Identifier identifier, std::optional<platform::Point> position,
                     std::shared_ptr<VariantGroup> variantGroup, Identifier defaultVariantIdentifier);
};

} // namespace ModelKit
