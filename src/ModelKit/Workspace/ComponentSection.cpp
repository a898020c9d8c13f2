/*
 * Builds and codes a tree of sections and components, and keeps its upward links in step with its
 * lists. Assigning or changing a child list links the children to their owner, while the container
 * reference is handed down separately, from setBarrel through every nested section to the
 * components. The setters for sections and components repeat that handing down for the list they
 * touch, so children added later learn the container too.
 */
#include "ModelKit/Workspace/ComponentSection.hpp"

#include "ModelKit/Design/Component.hpp"

namespace ModelKit {

// Defined here because a pointer to a member of Component needs the complete class.
struct ComponentSection::ComponentsPointBack : BackReference<&Component::section> {};

using platform::json::Decoder;
using platform::json::Encoder;

using VariantProperty = ComponentSection::Variant::Property;

// MARK: Variant property

std::shared_ptr<VariantProperty> VariantProperty::make(Identifier identifier, std::string name,
                                                       std::vector<std::string> values) {
    std::shared_ptr<Property> property(new Property());
    property->identifier = std::move(identifier);
    property->name = std::move(name);
    property->values = std::move(values);
    return property;
}

std::shared_ptr<VariantProperty> VariantProperty::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto identifier = keys.decode<Identifier>(CodingKeys::identifier);
    auto name = keys.decode<std::string>(CodingKeys::name);
    // Must be present, unlike a variant's list of properties: a property without values has to
    // arrive with an empty list.
    auto values = keys.decode<std::vector<std::string>>(CodingKeys::values);
    return make(std::move(identifier), std::move(name), std::move(values));
}

void VariantProperty::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::name, name);
    keys.encode(CodingKeys::values, values);
}

// MARK: Variant

std::shared_ptr<ComponentSection::Variant> ComponentSection::Variant::make(Properties properties) {
    std::shared_ptr<Variant> variant(new Variant());
    // Goes through the setter so that the properties are linked to this variant from the start.
    variant->setProperties(std::move(properties));
    return variant;
}

std::shared_ptr<ComponentSection::Variant> ComponentSection::Variant::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // An absent list becomes an empty one, which encode then writes out, so the difference between
    // absent and empty is not kept for a variant.
    return make(keys.decodeIfPresent<Properties>(CodingKeys::properties).value_or(Properties{}));
}

void ComponentSection::Variant::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::properties, properties_.get());
}

void ComponentSection::Variant::setProperties(Properties properties) {
    properties_.assign(*this, std::move(properties));
}

void ComponentSection::Variant::modifyProperties(const std::function<void(Properties&)>& change) {
    properties_.modify(*this, change);
}

// MARK: Section

std::shared_ptr<ComponentSection> ComponentSection::make(Fields fields) {
    std::shared_ptr<ComponentSection> section(new ComponentSection());
    section->identifier = std::move(fields.identifier);
    section->name = std::move(fields.name);
    section->description = std::move(fields.description);
    // The lists are assigned directly, without handing down a container, because a new section has
    // none until setBarrel is called. The section is already owned by a shared pointer at this
    // point, as a weak reference back to it can only come from an owned object.
    section->sections_.assign(*section, std::move(fields.sections));
    section->components_.assign(*section, std::move(fields.components));
    section->variant_.assign(*section, std::move(fields.variant));
    section->sourceIdentifier = std::move(fields.sourceIdentifier);
    return section;
}

std::shared_ptr<ComponentSection> ComponentSection::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<ComponentSection> section(new ComponentSection());
    section->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    section->name = keys.decode<std::string>(CodingKeys::name);
    section->description = keys.decodeIfPresent<std::string>(CodingKeys::description);
    section->sections_.assign(*section, keys.decodeIfPresent<Sections>(CodingKeys::sections));
    section->components_.assign(*section, keys.decodeIfPresent<Components>(CodingKeys::components));
    section->variant_.assign(*section, keys.decodeIfPresent<std::shared_ptr<Variant>>(CodingKeys::variant));
    section->sourceIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::sourceIdentifier);
    return section;
}

void ComponentSection::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::name, name);
    keys.encodeIfPresent(CodingKeys::description, description);
    // Absent and empty stay distinct: an absent list writes no key, an empty one writes an empty
    // list.
    keys.encodeIfPresent(CodingKeys::sections, sections_.get());
    keys.encodeIfPresent(CodingKeys::components, components_.get());
    keys.encodeIfPresent(CodingKeys::variant, variant_.get());
    encodeIdentifier(keys, CodingKeys::sourceIdentifier, sourceIdentifier);
}

void ComponentSection::setSections(std::optional<Sections> sections) {
    sections_.assign(*this, std::move(sections));
    // Must follow the assignment, since it walks the list as it stands now.
    passBarrelToSections();
}

void ComponentSection::modifySections(const std::function<void(std::optional<Sections>&)>& change) {
    // The handing down is passed along as a callback, so modify decides when it runs.
    sections_.modify(*this, change, [this] { passBarrelToSections(); });
}

void ComponentSection::setComponents(std::optional<Components> components) {
    components_.assign(*this, std::move(components));
    passBarrelToComponents();
}

void ComponentSection::modifyComponents(const std::function<void(std::optional<Components>&)>& change) {
    components_.modify(*this, change, [this] { passBarrelToComponents(); });
}

void ComponentSection::setVariant(std::shared_ptr<Variant> variant) {
    // A variant is given no container reference, so nothing has to be handed down after the
    // assignment.
    variant_.assign(*this, std::move(variant));
}

void ComponentSection::setBarrel(std::weak_ptr<Barrel> barrel) noexcept {
    // Stored first, because both passes below read the container from this field. An empty
    // reference is handed down the same way and clears the whole subtree. The reference is weak,
    // so a section does not keep its container alive.
    barrel_ = std::move(barrel);
    passBarrelToSections();
    passBarrelToComponents();
}

std::string ComponentSection::identifierPathComponent() const {
    std::string path(identifier.rawValue());
    // Climbs the parent links and prepends each identifier: for section c inside b inside a, the
    // path grows from "c" to "b/c" to "a/b/c". A top-level section yields just its own identifier,
    // and a parent that no longer exists ends the climb, so the path then starts below it.
    for (auto ancestor = parent.lock(); ancestor; ancestor = ancestor->parent.lock()) {
        path = std::string(ancestor->identifier.rawValue()) + "/" + path;
    }
    return path;
}

void ComponentSection::passBarrelToSections() noexcept {
    // Calling setBarrel on the child makes this recursive, one level per nesting depth. The
    // sections must therefore form a tree: one placed inside its own subtree would recurse without
    // end.
    forEachChild(sections_.get(), [&](const auto& child) { child->setBarrel(barrel_); });
}

void ComponentSection::passBarrelToComponents() noexcept {
    // Components end the recursion, so their field is set directly.
    forEachChild(components_.get(), [&](const auto& component) { component->barrel = barrel_; });
}

} // namespace ModelKit
