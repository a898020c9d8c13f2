/*
 * Builds components with their variants and variant values, codes them as JSON, and derives their
 * service paths. Ownership runs downwards, from component to variant to value, while weak
 * references point back up; the setters hand the owner to the child list so that it can set them.
 * For that reason the factories create the shared object first and only then attach children. The
 * path methods follow the weak references to the section and the container, so a component must be
 * filed in both before its versions path is asked for.
 */
#include "ModelKit/Design/Component.hpp"

#include "ModelKit/Extensions/CodingOptions.hpp"
#include "ModelKit/Extensions/RequiredPart.hpp"
#include "ModelKit/Workspace/ComponentSection.hpp"
#include "ModelKit/Workspace/Styleguide.hpp"
#include "Platform/FatalError.hpp"

#include <typeinfo>

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

using VariantProperty = Component::Variant::Property;

// MARK: Variant property

std::shared_ptr<VariantProperty> VariantProperty::make(Identifier identifier, std::optional<std::string> name,
                                                       std::string value) {
    std::shared_ptr<Property> property(new Property());
    property->identifier = std::move(identifier);
    property->name = std::move(name);
    property->value = std::move(value);
    return property;
}

std::shared_ptr<VariantProperty> VariantProperty::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // Only the chosen branch runs, so an import without "propertyId" still decodes, while in the
    // other form the key is required.
    auto identifier =
        isImportForm(decoder.userInfo()) ? Identifier::local() : keys.decode<Identifier>(CodingKeys::identifier);
    auto name = keys.decodeIfPresent<std::string>(CodingKeys::name);
    auto value = keys.decode<std::string>(CodingKeys::value);
    return make(std::move(identifier), std::move(name), std::move(value));
}

void VariantProperty::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::value, value);
}

// MARK: Variant

std::shared_ptr<Component::Variant> Component::Variant::make(Properties properties) {
    std::shared_ptr<Variant> variant(new Variant());
    // Goes through the setter instead of filling the list directly, because the entries need their
    // reference to this variant, and a weak reference needs the shared owner created just above.
    variant->setProperties(std::move(properties));
    return variant;
}

std::shared_ptr<Component::Variant> Component::Variant::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // A missing "values" reads as an empty list. Since encode writes the key unconditionally, such
    // a variant gains an empty "values" when written back.
    return make(keys.decodeIfPresent<Properties>(CodingKeys::properties).value_or(Properties{}));
}

void Component::Variant::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::properties, properties_.get());
}

void Component::Variant::setProperties(Properties properties) {
    properties_.assign(*this, std::move(properties));
}

void Component::Variant::modifyProperties(const std::function<void(Properties&)>& change) {
    properties_.modify(*this, change);
}

// MARK: Component

std::shared_ptr<Component> Component::make(Fields fields) {
    std::shared_ptr<Component> component(new Component());
    // givenPart checks the latest version before anything is stored, so a refused call leaves no
    // half-filled component behind.
    component->setCollectionFields(std::move(fields.identifier), std::move(fields.name), std::move(fields.description),
                                   givenPart(latestVersionPart, std::move(fields.latestVersion)),
                                   std::move(fields.sourceIdentifier), std::move(fields.tagIdentifiers),
                                   std::move(fields.versions));
    component->properties = std::move(fields.properties);
    component->setVariant(std::move(fields.variant));
    return component;
}

std::shared_ptr<Component> Component::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // Fills the object directly and not through make, whose Fields has no place for the source
    // key.
    std::shared_ptr<Component> component(new Component());
    component->decodeCollectionKeys(decoder);
    component->setVariant(keys.decodeIfPresent<std::shared_ptr<Variant>>(ComponentCodingKeys::variant));
    component->sourceKey = keys.decodeIfPresent<Identifier>(ComponentCodingKeys::sourceKey);
    component->properties = keys.decodeIfPresent<Properties>(ComponentCodingKeys::properties);
    return component;
}

void Component::encode(Encoder& encoder) const {
    encodeCollectionKeys(encoder, latestVersionPart);
    auto keys = encoder.container();
    keys.encodeIfPresent(ComponentCodingKeys::variant, variant_.get());
    // The properties come last because this return skips whatever follows; a key that the
    // extension needs has to be written above it.
    if (encoder.userInfo().isOn(CodingUserInfoKey::forExtension)) {
        return;
    }
    keys.encodeIfPresent(ComponentCodingKeys::properties, properties);
}

void Component::setVariant(std::shared_ptr<Variant> variant) {
    variant_.assign(*this, std::move(variant));
}

void Component::modifyVariant(const std::function<void(std::shared_ptr<Variant>&)>& change) {
    variant_.modify(*this, change);
}

std::string Component::pathComponent() const {
    auto owner = section.lock();
    if (!owner) {
        platform::fatalError("Component should have section.");
    }
    // With a section path of "s1" and the identifier "c1" this gives
    // "componentSections/s1/components/c1".
    return "componentSections/" + owner->identifierPathComponent() + "/components/" +
           std::string(identifier.rawValue());
}

std::string Component::versionsPath() const {
    auto container = barrel.lock();
    if (!container) {
        platform::fatalError("VersionCollection should have project.");
    }
    // typeid matches the exact type only: a class derived from Styleguide would land below
    // "projects/". For a project "p1" the whole path reads
    // "projects/p1/componentSections/s1/components/c1/versions".
    auto prefix = typeid(*container) == typeid(Styleguide) ? "styleguides/" : "projects/";
    return prefix + std::string(container->identifier.rawValue()) + "/" + pathComponent() + "/versions";
}

} // namespace ModelKit
