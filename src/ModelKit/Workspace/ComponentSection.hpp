#pragma once

#include "ModelKit/Design/Identifier.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ModelKit {

class Barrel;
class Component;

// A node of a container's tree of component sections. A container attaches a tree by setting the barrel of each
// top-level section, which passes it down to every section and component below.
class ComponentSection : public std::enable_shared_from_this<ComponentSection> {
public:
    using Sections = std::vector<std::shared_ptr<ComponentSection>>;
    using Components = std::vector<std::shared_ptr<Component>>;

    Identifier identifier;
    std::string name;
    // The enclosing section, set by it; empty for a top-level section.
    std::weak_ptr<ComponentSection> parent;

    static std::shared_ptr<ComponentSection> make(Identifier identifier, std::string name,
                                                  std::optional<Sections> sections,
                                                  std::optional<Components> components);

    const std::optional<Sections>& sections() const { return sections_; }
    // Each child points to this section as its parent and takes this section's barrel, down its whole subtree.
    void setSections(std::optional<Sections> sections);
    void modifySections(const std::function<void(std::optional<Sections>&)>& change);

    const std::optional<Components>& components() const { return components_; }
    // Each component points to this section and takes this section's barrel.
    void setComponents(std::optional<Components> components);
    void modifyComponents(const std::function<void(std::optional<Components>&)>& change);

    const std::weak_ptr<Barrel>& barrel() const { return barrel_; }
    // Passes the barrel on to every section and component below, depth first.
    void setBarrel(std::weak_ptr<Barrel> barrel);

    // The identifiers from the top-level section down to this one, joined by "/".
    std::string identifierPathComponent() const;

private:
    ComponentSection() = default;
    void adoptSections();
    void adoptComponents();
    void passBarrelDown();

    std::optional<Sections> sections_;
    std::optional<Components> components_;
    std::weak_ptr<Barrel> barrel_;
};

} // namespace ModelKit
