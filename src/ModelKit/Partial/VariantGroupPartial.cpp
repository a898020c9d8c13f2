/*
 * Decodes two payloads, one for a variant group and one for a single member's variant name.
 */
#include "ModelKit/Partial/VariantGroupPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

VariantGroup::Partial VariantGroup::Partial::decode(const platform::json::Decoder& decoder) {
    PartialReader fields(decoder);
    Partial partial;
    partial.name_ = fields.optional<std::string>(CodingKeys::name);
    // Builds full Screen objects; Screen::Partial plays no part here.
    partial.screens_ = fields.optional<std::vector<std::shared_ptr<Screen>>>(CodingKeys::screens);
    return partial;
}

VariantGroup::Screen::Partial VariantGroup::Screen::Partial::decode(const platform::json::Decoder& decoder) {
    PartialReader fields(decoder);
    Partial partial;
    // Screen::Partial declares no keys of its own, so the full member's key is named outright.
    partial.variantName_ = fields.optional<std::string>(Screen::CodingKeys::variantName);
    return partial;
}

} // namespace ModelKit
