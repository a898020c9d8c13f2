/*
 * Holds a list of components that can be built in code with make, read with decode and written
 * with encode. Component, Variant and the dump itself are created through shared pointers by their
 * factories, while the innermost Property is a plain value.
 */
#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// The symbols met behind detached symbol instances while converting a document, as `parse` writes them.
class VirtualComponentDump {
public:
    // One symbol: its source identifier, its name and the source identifiers of its root layers.
    class Component {
    public:
        class Variant {
        public:
            // Copied by value with its Variant, so changing a property in one copy of a variant
            // leaves the other as it was.
            struct Property {
                struct CodingKeys {
                    static constexpr std::string_view name = "name", value = "value";
                };

                std::string name;
                std::string value;

                static Property decode(const platform::json::Decoder& decoder);
                void encode(platform::json::Encoder& encoder) const;
            };

            struct CodingKeys {
                static constexpr std::string_view sourceIdentifier = "sourceId", properties = "values";
            };

            Identifier sourceIdentifier;
            std::vector<Property> properties;

            // Stores the properties in the order given, repeated names included.
            static std::shared_ptr<Variant> make(Identifier sourceIdentifier, std::vector<Property> properties);
            static std::shared_ptr<Variant> decode(const platform::json::Decoder& decoder);
            void encode(platform::json::Encoder& encoder) const;

        private:
            Variant() = default;
        };

        struct CodingKeys {
            static constexpr std::string_view sourceIdentifier = "sourceId", name = "name", variant = "variant",
                                              rootLayerSourceIdentifiers = "rootLayerSourceIds";
        };

        Identifier sourceIdentifier;
        std::string name;
        // Null for a component without a variant; encode then passes the null to encodeIfPresent.
        std::shared_ptr<Variant> variant;
        // Read in either form; written only in the import form.
        std::optional<std::set<Identifier>> rootLayerSourceIdentifiers;

        // Checks nothing: a null variant and a missing set are both accepted as "none". Pass
        // std::nullopt for unknown root layers, since an empty set is a value of its own and is
        // written in the import form.
        static std::shared_ptr<Component> make(Identifier sourceIdentifier, std::string name,
                                               std::shared_ptr<Variant> variant,
                                               std::optional<std::set<Identifier>> rootLayerSourceIdentifiers);
        static std::shared_ptr<Component> decode(const platform::json::Decoder& decoder);
        // The output depends on the encoder's user info, so a decoded copy equals the original in
        // every field only if the import form was used or the root layer set was absent.
        void encode(platform::json::Encoder& encoder) const;

    private:
        Component() = default;
    };

    struct CodingKeys {
        static constexpr std::string_view components = "virtualComponents";
    };

    // The pointers are shared with whoever passed them to make, so a later change to a component
    // shows here too.
    std::vector<std::shared_ptr<Component>> components;

    static std::shared_ptr<VirtualComponentDump> make(std::vector<std::shared_ptr<Component>> components);
    static std::shared_ptr<VirtualComponentDump> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    VirtualComponentDump() = default;
};

} // namespace ModelKit
