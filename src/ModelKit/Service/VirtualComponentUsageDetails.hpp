#pragma once

#include "ModelKit/Service/ComponentUsageDetails.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// The usage report of a component met only inside design documents: it has no identifier of its own, and may
// name the variant it is with the reports of that variant's components.
class VirtualComponentUsageDetails : public ComponentUsageDetails {
public:
    class Variant {
    public:
        // One name and value that sets the variant apart.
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
            static constexpr std::string_view sourceIdentifier = "sourceId", properties = "values",
                                              components = "components";
        };

        Identifier sourceIdentifier;
        std::vector<std::shared_ptr<Property>> properties;
        std::optional<std::vector<std::shared_ptr<VirtualComponentUsageDetails>>> components;

        static std::shared_ptr<Variant> decode(const platform::json::Decoder& decoder);

    private:
        Variant() = default;
    };

    struct VirtualComponentCodingKeys {
        static constexpr std::string_view variant = "variant", similarComponents = "similarComponents";
    };

    std::shared_ptr<Variant> variant;
    std::optional<std::vector<std::shared_ptr<VirtualComponentUsageDetails>>> similarComponents;

    static std::shared_ptr<VirtualComponentUsageDetails> decode(const platform::json::Decoder& decoder);

private:
    VirtualComponentUsageDetails() = default;
};

} // namespace ModelKit
