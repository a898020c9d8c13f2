#include "ModelKit/Workspace/ComponentSection.hpp"

#include "ModelKit/Design/Component.hpp"

namespace ModelKit {

std::shared_ptr<ComponentSection> ComponentSection::make(Identifier identifier, std::string name,
                                                         std::optional<Sections> sections,
                                                         std::optional<Components> components) {
    std::shared_ptr<ComponentSection> section(new ComponentSection());
    section->identifier = std::move(identifier);
    section->name = std::move(name);
    section->sections_ = std::move(sections);
    section->components_ = std::move(components);
    if (section->sections_) {
        for (const auto& child : *section->sections_) {
            child->parent = section;
        }
    }
    if (section->components_) {
        for (const auto& component : *section->components_) {
            component->section = section;
        }
    }
    return section;
}

void ComponentSection::setSections(std::optional<Sections> sections) {
    sections_ = std::move(sections);
    adoptSections();
}

void ComponentSection::modifySections(const std::function<void(std::optional<Sections>&)>& change) {
    change(sections_);
    adoptSections();
}

void ComponentSection::setComponents(std::optional<Components> components) {
    components_ = std::move(components);
    adoptComponents();
}

void ComponentSection::modifyComponents(const std::function<void(std::optional<Components>&)>& change) {
    change(components_);
    adoptComponents();
}

void ComponentSection::setBarrel(std::weak_ptr<Barrel> barrel) {
    barrel_ = std::move(barrel);
    passBarrelDown();
}

std::string ComponentSection::identifierPathComponent() const {
    std::string path = identifier.rawValue();
    for (auto ancestor = parent.lock(); ancestor; ancestor = ancestor->parent.lock()) {
        path = ancestor->identifier.rawValue() + "/" + path;
    }
    return path;
}

void ComponentSection::adoptSections() {
    if (!sections_) {
        return;
    }
    for (const auto& child : *sections_) {
        child->parent = weak_from_this();
        child->setBarrel(barrel_);
    }
}

void ComponentSection::adoptComponents() {
    if (!components_) {
        return;
    }
    for (const auto& component : *components_) {
        component->section = weak_from_this();
        component->barrel = barrel_;
    }
}

void ComponentSection::passBarrelDown() {
    if (sections_) {
        for (const auto& child : *sections_) {
            child->setBarrel(barrel_);
        }
    }
    if (components_) {
        for (const auto& component : *components_) {
            component->barrel = barrel_;
        }
    }
}

} // namespace ModelKit
