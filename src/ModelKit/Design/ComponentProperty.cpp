/*
 * Builds component properties and carries them to and from JSON. The name, value and source
 * identifiers are required when reading and written without condition, so an empty source list
 * still appears in the output; only the kind is optional.
 */
#include "ModelKit/Design/ComponentProperty.hpp"

namespace ModelKit {

std::shared_ptr<ComponentProperty> ComponentProperty::make(std::string name, std::optional<Kind> kind,
                                                           std::string value,
                                                           std::vector<std::string> sourceIdentifiers) {
    auto property = std::make_shared<ComponentProperty>();
    property->name = std::move(name);
    property->kind = kind;
    property->value = std::move(value);
    property->sourceIdentifiers = std::move(sourceIdentifiers);
    return property;
}

std::shared_ptr<ComponentProperty> ComponentProperty::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto property = std::make_shared<ComponentProperty>();
    property->name = keys.decode<std::string>(CodingKeys::name);
    // An unknown kind does not fail the property: a "type" of "number" leaves the kind empty. The
    // encoder then omits "type", so the unknown text does not survive a round trip.
    property->kind = keys.decodeLeniently<Kind>(CodingKeys::kind);
    property->value = keys.decode<std::string>(CodingKeys::value);
    property->sourceIdentifiers = keys.decode<std::vector<std::string>>(CodingKeys::sourceIdentifiers);
    return property;
}

void ComponentProperty::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::name, name);
    keys.encodeIfPresent(CodingKeys::kind, kind);
    keys.encode(CodingKeys::value, value);
    keys.encode(CodingKeys::sourceIdentifiers, sourceIdentifiers);
}

} // namespace ModelKit
