/*
 * Reads and writes a dump of components as JSON, going down from the dump through components and
 * variants to their properties. The decoders of the shared classes pass what they read to make,
 * which allocates the object, so code that builds a dump by hand and code that reads one end in
 * the same place. Writing uses the same keys, except that the root layer identifiers depend on the
 * form chosen in the encoder's user info.
 */
#include "ModelKit/Design/VirtualComponentDump.hpp"

#include "ModelKit/Extensions/CodingOptions.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

using DumpComponent = VirtualComponentDump::Component;
using DumpVariant = VirtualComponentDump::Component::Variant;

DumpVariant::Property DumpVariant::Property::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    Property property;
    property.name = keys.decode<std::string>(CodingKeys::name);
    property.value = keys.decode<std::string>(CodingKeys::value);
    return property;
}

void DumpVariant::Property::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::name, name);
    keys.encode(CodingKeys::value, value);
}

// Takes its arguments by value and moves them in, so a caller that passes temporaries or moved
// values, as decode does, copies neither the identifier nor the list.
std::shared_ptr<DumpVariant> DumpVariant::make(Identifier sourceIdentifier, std::vector<Property> properties) {
    std::shared_ptr<Variant> variant(new Variant());
    variant->sourceIdentifier = std::move(sourceIdentifier);
    variant->properties = std::move(properties);
    return variant;
}

std::shared_ptr<DumpVariant> DumpVariant::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto sourceIdentifier = keys.decode<Identifier>(CodingKeys::sourceIdentifier);
    auto properties = keys.decode<std::vector<Property>>(CodingKeys::properties);
    return make(std::move(sourceIdentifier), std::move(properties));
}

void DumpVariant::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::sourceIdentifier, sourceIdentifier);
    keys.encode(CodingKeys::properties, properties);
}

std::shared_ptr<DumpComponent> DumpComponent::make(Identifier sourceIdentifier, std::string name,
                                                   std::shared_ptr<Variant> variant,
                                                   std::optional<std::set<Identifier>> rootLayerSourceIdentifiers) {
    std::shared_ptr<Component> component(new Component());
    component->sourceIdentifier = std::move(sourceIdentifier);
    component->name = std::move(name);
    component->variant = std::move(variant);
    component->rootLayerSourceIdentifiers = std::move(rootLayerSourceIdentifiers);
    return component;
}

std::shared_ptr<DumpComponent> DumpComponent::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto sourceIdentifier = keys.decode<Identifier>(CodingKeys::sourceIdentifier);
    auto name = keys.decode<std::string>(CodingKeys::name);
    auto variant = keys.decodeIfPresent<std::shared_ptr<Variant>>(CodingKeys::variant);
    // Stays without a value when the key is absent, which is kept apart from a present but empty
    // array: that one gives an empty set.
    std::optional<std::set<Identifier>> rootLayerSourceIdentifiers;
    if (auto identifiers = keys.decodeIfPresent<std::vector<Identifier>>(CodingKeys::rootLayerSourceIdentifiers)) {
        // The set drops repeats and sorts by Identifier's own order: with a before b, the array
        // [b, a, b] becomes {a, b}.
        rootLayerSourceIdentifiers.emplace(identifiers->begin(), identifiers->end());
    }
    return make(std::move(sourceIdentifier), std::move(name), std::move(variant),
                std::move(rootLayerSourceIdentifiers));
}

void DumpComponent::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::sourceIdentifier, sourceIdentifier);
    keys.encode(CodingKeys::name, name);
    keys.encodeIfPresent(CodingKeys::variant, variant);
    // Outside the import form the set is left out even when there is one, so reading that output
    // back gives a component without it. The keys above are written in both forms.
    if (!isImportForm(encoder.userInfo()) || !rootLayerSourceIdentifiers) {
        return;
    }
    // Listed in the set's order, so the output does not depend on the order in which the
    // identifiers were collected or read. An empty set is still written, as an empty list.
    std::vector<Identifier> identifiers(rootLayerSourceIdentifiers->begin(), rootLayerSourceIdentifiers->end());
    keys.encode(CodingKeys::rootLayerSourceIdentifiers, identifiers);
}

std::shared_ptr<VirtualComponentDump> VirtualComponentDump::make(std::vector<std::shared_ptr<Component>> components) {
    std::shared_ptr<VirtualComponentDump> dump(new VirtualComponentDump());
    dump->components = std::move(components);
    return dump;
}

std::shared_ptr<VirtualComponentDump> VirtualComponentDump::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    return make(keys.decode<std::vector<std::shared_ptr<Component>>>(CodingKeys::components));
}

void VirtualComponentDump::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    // Written even when there are no components, because decode reads this key as a required one.
    keys.encode(CodingKeys::components, components);
}

} // namespace ModelKit
