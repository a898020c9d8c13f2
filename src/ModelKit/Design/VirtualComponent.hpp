/*
 * Models a component with an optional variant, which carries a source identifier and a list of
 * name and value pairs. The classes nest as their JSON objects do, and decode is the way in to
 * each, since the default constructors are private.
 */
#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// A symbol that the service reports as used through symbol instances; read only.
class VirtualComponent {
public:
    class Variant {
    public:
        class Property {
        public:
            struct CodingKeys {
                static constexpr std::string_view name = "name", value = "value";
            };

            std::string name;
            std::string value;

            static std::shared_ptr<Property> decode(const platform::json::Decoder& decoder);

        private:
            Property() = default;
        };

        struct CodingKeys {
            // The JSON key for the properties is "values", not the name of the field.
            static constexpr std::string_view sourceIdentifier = "sourceId", properties = "values";
        };

        Identifier sourceIdentifier;
        // Copying a Variant copies these pointers, so both copies then share the same Property
        // objects.
        std::vector<std::shared_ptr<Property>> properties;

        static std::shared_ptr<Variant> decode(const platform::json::Decoder& decoder);

    private:
        Variant() = default;
    };

    struct CodingKeys {
        static constexpr std::string_view sourceIdentifier = "sourceId", name = "name", variant = "variant";
    };

    Identifier sourceIdentifier;
    std::string name;
    // Null when the component has no variant, so test it before use.
    std::shared_ptr<Variant> variant;

    // Keeps "sourceId" as read in either form, a local-looking one included.
    static std::shared_ptr<VirtualComponent> decode(const platform::json::Decoder& decoder);

private:
    VirtualComponent() = default;
};

} // namespace ModelKit
