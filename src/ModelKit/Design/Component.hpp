#pragma once

#include "ModelKit/Design/ComponentProperty.hpp"
#include "ModelKit/Design/ComponentSource.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/Version.hpp"
#include "ModelKit/Design/VersionCollection.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "Platform/Json/Coding.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

class ComponentSection;

// A reusable design element: a version collection filed in a component section, with the values it takes for
// its section's variant properties and its own properties.
class Component : public VersionCollection {
public:
    using Property = ComponentProperty;
    using Source = ComponentSource;

    // The value this component takes for each variant property of its section.
    class Variant : public std::enable_shared_from_this<Variant> {
    public:
        // The value for one variant property.
        class Property {
        public:
            struct CodingKeys {
                static constexpr std::string_view identifier = "propertyId", name = "propertyName", value = "value";
            };

            // A sparse, decode-only copy of some of the fields (ModelKit/Partial/ComponentPartial.hpp).
            class Partial;

            // The identifier of the variant property this value is for.
            Identifier identifier;
            // Read, never written.
            std::optional<std::string> name;
            std::string value;
            // Set by the variant that holds the entry; never coded.
            std::weak_ptr<Variant> variant;

            static std::shared_ptr<Property> make(Identifier identifier, std::optional<std::string> name,
                                                  std::string value);
            // In the import form the entry gets a fresh local identifier and "propertyId" is not read.
            static std::shared_ptr<Property> decode(const platform::json::Decoder& decoder);
            void encode(platform::json::Encoder& encoder) const;

        private:
            Property() = default;
        };

        struct CodingKeys {
            static constexpr std::string_view properties = "values";
        };
        using Properties = std::vector<std::shared_ptr<Property>>;

        // Set by the component that holds the variant; never coded.
        std::weak_ptr<Component> component;

        static std::shared_ptr<Variant> make(Properties properties);
        static std::shared_ptr<Variant> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;

        const Properties& properties() const { return properties_.get(); }
        // Every entry of the new list points back to this variant.
        void setProperties(Properties properties);
        void modifyProperties(const std::function<void(Properties&)>& change);

    private:
        Variant() = default;
        Variant(const Variant&) = delete;
        Variant& operator=(const Variant&) = delete;

        ChildList<Properties, BackReference<&Property::variant>, "Component.Variant.properties"> properties_;
    };

    // Set only by code; never coded.
    enum class StorybookConnectionStatus { notLinked, linked, broken };

    struct ComponentCodingKeys {
        static constexpr std::string_view variant = "variant", storybookConnectionStatus = "storybookConnectionStatus",
                                          sourceKey = "sourceKey", properties = "properties";
    };
    using Properties = std::vector<std::shared_ptr<Property>>;
    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/ComponentPartial.hpp).
    class Partial;

    // Read, never written.
    std::optional<Identifier> sourceKey;
    std::optional<Properties> properties;
    std::optional<StorybookConnectionStatus> storybookConnectionStatus;
    // Set by the component section that holds the component; never coded.
    std::weak_ptr<ComponentSection> section;

    struct Fields {
        Identifier identifier{};
        std::string name{};
        std::string description{};
        std::shared_ptr<Version> latestVersion{};
        std::optional<Identifier> sourceIdentifier{};
        std::optional<std::vector<Identifier>> tagIdentifiers{};
        std::optional<Versions> versions{};
        std::shared_ptr<Variant> variant{};
        std::optional<Properties> properties{};
    };

    // The part that the factory refuses missing and that the encoding requires.
    static constexpr RequiredPart latestVersionPart{"Component", CodingKeys::latestVersion};

    // A missing latest version is refused with a MissingPartError.
    static std::shared_ptr<Component> make(Fields fields);
    static std::shared_ptr<Component> decode(const platform::json::Decoder& decoder);
    // The collection's keys, then the variant and, unless for the extension, the properties.
    void encode(platform::json::Encoder& encoder) const override;

    const std::shared_ptr<Variant>& variant() const { return variant_.get(); }
    // A new variant points back to this component; the replaced one keeps its reference.
    void setVariant(std::shared_ptr<Variant> variant);
    void modifyVariant(const std::function<void(std::shared_ptr<Variant>&)>& change);

    // "componentSections/", the section path, "/components/" and the identifier; a component outside a section is
    // a broken invariant.
    std::string pathComponent() const override;
    // Below "styleguides/" in a styleguide, else below "projects/"; a component without a container is a broken
    // invariant.
    std::string versionsPath() const override;

private:
    Component() = default;

    ChildList<std::shared_ptr<Variant>, BackReference<&Variant::component>, "Component.variant"> variant_;
};

} // namespace ModelKit
