/*
 * Builds a component from JSON from the top down: the component's decode reads its own keys and
 * asks for a Variant, which in turn asks for its list of Property objects. Each decode creates an
 * empty object and fills it key by key, so a caller gets the pointer only after the last key was
 * read.
 */
#include "ModelKit/Design/VirtualComponent.hpp"

namespace ModelKit {

using platform::json::Decoder;

std::shared_ptr<VirtualComponent::Variant::Property>
VirtualComponent::Variant::Property::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // std::make_shared could not reach the private constructor; a member of the class can.
    std::shared_ptr<Property> property(new Property());
    property->name = keys.decode<std::string>(CodingKeys::name);
    property->value = keys.decode<std::string>(CodingKeys::value);
    return property;
}

std::shared_ptr<VirtualComponent::Variant> VirtualComponent::Variant::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Variant> variant(new Variant());
    variant->sourceIdentifier = keys.decode<Identifier>(CodingKeys::sourceIdentifier);
    variant->properties = keys.decode<std::vector<std::shared_ptr<Property>>>(CodingKeys::properties);
    return variant;
}

std::shared_ptr<VirtualComponent> VirtualComponent::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<VirtualComponent> component(new VirtualComponent());
    component->sourceIdentifier = keys.decode<Identifier>(CodingKeys::sourceIdentifier);
    component->name = keys.decode<std::string>(CodingKeys::name);
    // The only key read with decodeIfPresent, so a component may come without a variant.
    component->variant = keys.decodeIfPresent<std::shared_ptr<Variant>>(CodingKeys::variant);
    return component;
}

} // namespace ModelKit
