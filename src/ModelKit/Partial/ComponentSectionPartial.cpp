/*
 * Decodes component sections and their variant properties, each from one object. All reads are
 * strict, so a present but unreadable value fails the whole section.
 */
#include "ModelKit/Partial/ComponentSectionPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

ComponentSection::Partial ComponentSection::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = ComponentSection::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    partial.name_ = fields.optional<std::string>(Keys::name);
    partial.description_ = fields.optional<std::string>(Keys::description);
    partial.components_ = fields.optional<std::vector<Component::Partial>>(Keys::components);
    // Child sections are decoded as this same type, so nesting ends where sections is absent, null
    // or an empty list.
    partial.sections_ = fields.optional<std::vector<Partial>>(Keys::sections);
    // The variant is a full Variant, not a partial one; when absent or null it leaves a null
    // pointer.
    partial.variant_ = fields.optional<std::shared_ptr<Variant>>(Keys::variant);
    partial.sourceIdentifier_ = fields.optional<Identifier>(Keys::sourceIdentifier);
    return partial;
}

ComponentSection::Variant::Property::Partial
ComponentSection::Variant::Property::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = Property::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    partial.name_ = fields.optional<std::string>(Keys::name);
    partial.values_ = fields.optional<std::vector<std::string>>(Keys::values);
    return partial;
}

} // namespace ModelKit
