/*
 * Makes the variant group summary, from code or from JSON, with decoding routed through the same
 * factory that code calls. The group's screens are decoded as full screen summaries.
 */
#include "ModelKit/Collaboration/FlowVariantGroup.hpp"

namespace ModelKit {

using platform::json::Decoder;

std::shared_ptr<Flow::VariantGroup>
Flow::VariantGroup::make(Identifier identifier, std::optional<std::string> name,
                         std::optional<std::vector<std::shared_ptr<Screen>>> screens) {
    std::shared_ptr<VariantGroup> variantGroup(new VariantGroup());
    variantGroup->identifier = std::move(identifier);
    variantGroup->name = std::move(name);
    variantGroup->screens = std::move(screens);
    return variantGroup;
}

std::shared_ptr<Flow::VariantGroup> Flow::VariantGroup::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto identifier = keys.decode<Identifier>(CodingKeys::identifier);
    auto name = keys.decodeIfPresent<std::string>(CodingKeys::name);
    // A missing list stays an empty optional, which differs from a list that is present with no
    // screens in it.
    auto screens = keys.decodeIfPresent<std::vector<std::shared_ptr<Screen>>>(CodingKeys::screens);
    return make(std::move(identifier), std::move(name), std::move(screens));
}

} // namespace ModelKit
