#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "Platform/Json/Coding.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

class Barrel;
class Component;

// A node of a container's tree of component sections. A container attaches a tree by setting the barrel of each
// top-level section, which passes it down to every section and component below.
class ComponentSection : public std::enable_shared_from_this<ComponentSection> {
public:
    // The named properties, each with its allowed values, that the components of a section vary by.
    class Variant : public std::enable_shared_from_this<Variant> {
    public:
        class Property {
        public:
            struct CodingKeys {
                static constexpr std::string_view identifier = "_id", name = "name", values = "values";
            };

            // A sparse, decode-only copy of the fields (ModelKit/Partial/ComponentSectionPartial.hpp).
            class Partial;

            Identifier identifier;
            std::string name;
            std::vector<std::string> values;
            // Set by the variant that holds the property; never coded.
            std::weak_ptr<Variant> variant;

            static std::shared_ptr<Property> make(Identifier identifier, std::string name,
                                                  std::vector<std::string> values);
            static std::shared_ptr<Property> decode(const platform::json::Decoder& decoder);
            void encode(platform::json::Encoder& encoder) const;

        private:
            Property() = default;
        };

        struct CodingKeys {
            static constexpr std::string_view properties = "properties";
        };
        using Properties = std::vector<std::shared_ptr<Property>>;

        // Set by the section that holds the variant; never coded.
        std::weak_ptr<ComponentSection> section;

        static std::shared_ptr<Variant> make(Properties properties);
        // A missing or null "properties" gives an empty list.
        static std::shared_ptr<Variant> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;

        const Properties& properties() const { return properties_.get(); }
        // Every property of the new list points back to this variant.
        void setProperties(Properties properties);
        void modifyProperties(const std::function<void(Properties&)>& change);

    private:
        Variant() = default;
        Variant(const Variant&) = delete;
        Variant& operator=(const Variant&) = delete;

        ChildList<Properties, BackReference<&Property::variant>, "ComponentSection.Variant.properties"> properties_;
    };

    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", name = "name", description = "description",
                                          sections = "componentSections", components = "components",
                                          variant = "variant", sourceIdentifier = "sourceId";
    };
    using Sections = std::vector<std::shared_ptr<ComponentSection>>;
    using Components = std::vector<std::shared_ptr<Component>>;

    // A sparse, decode-only copy of the fields (ModelKit/Partial/ComponentSectionPartial.hpp).
    class Partial;

    Identifier identifier;
    std::string name;
    std::optional<std::string> description;
    std::optional<Identifier> sourceIdentifier;
    // The enclosing section, set by it; empty for a top-level section.
    std::weak_ptr<ComponentSection> parent;

    // Links the children, the components and the variant to the new section; the container stays empty.
    struct Fields {
        Identifier identifier{};
        std::string name{};
        std::optional<std::string> description{};
        std::optional<Sections> sections{};
        std::optional<Components> components{};
        std::shared_ptr<Variant> variant{};
        std::optional<Identifier> sourceIdentifier{};
    };

    static std::shared_ptr<ComponentSection> make(Fields fields);
    // Reads the whole subtree and links it like `make`; the container and the parent stay empty.
    static std::shared_ptr<ComponentSection> decode(const platform::json::Decoder& decoder);
    // Components are written by their own encoder, which follows the coder's options.
    void encode(platform::json::Encoder& encoder) const;

    const std::optional<Sections>& sections() const { return sections_.get(); }
    // Each child points to this section as its parent and takes this section's barrel, down its whole subtree.
    void setSections(std::optional<Sections> sections);
    void modifySections(const std::function<void(std::optional<Sections>&)>& change);

    const std::optional<Components>& components() const { return components_.get(); }
    // Each component points to this section and takes this section's barrel.
    void setComponents(std::optional<Components> components);
    void modifyComponents(const std::function<void(std::optional<Components>&)>& change);

    const std::shared_ptr<Variant>& variant() const { return variant_.get(); }
    // A new variant points back to this section; the replaced one keeps its reference.
    void setVariant(std::shared_ptr<Variant> variant);

    const std::weak_ptr<Barrel>& barrel() const { return barrel_; }
    // Passes the barrel on to every section and component below, depth first.
    void setBarrel(std::weak_ptr<Barrel> barrel) noexcept;

    // The identifiers from the top-level section down to this one, joined by "/".
    std::string identifierPathComponent() const;

private:
    // The component's class is only declared here; its back-reference is named beside the section's code.
    struct ComponentsPointBack;

    ComponentSection() = default;
    ComponentSection(const ComponentSection&) = delete;
    ComponentSection& operator=(const ComponentSection&) = delete;
    void passBarrelToSections() noexcept;
    void passBarrelToComponents() noexcept;

    ChildList<std::optional<Sections>, BackReference<&ComponentSection::parent>, "ComponentSection.sections"> sections_;
    ChildList<std::optional<Components>, ComponentsPointBack, "ComponentSection.components"> components_;
    ChildList<std::shared_ptr<Variant>, BackReference<&Variant::section>, "ComponentSection.variant"> variant_;
    std::weak_ptr<Barrel> barrel_;
};

} // namespace ModelKit
