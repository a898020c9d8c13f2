#pragma once

#include "ModelKit/Service/ComponentUsageDetails.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ModelKit {

// The usage report of a component the service stores, with the reports of its variant and similar components.
class NormalComponentUsageDetails : public ComponentUsageDetails {
public:
    struct NormalComponentCodingKeys {
        static constexpr std::string_view identifier = "_id", variantComponents = "variantComponents",
                                          similarComponents = "similarComponents";
    };

    Identifier identifier;
    std::optional<std::vector<std::shared_ptr<NormalComponentUsageDetails>>> variantComponents;
    std::optional<std::vector<std::shared_ptr<NormalComponentUsageDetails>>> similarComponents;

    // Reads its own keys first, so a report without "_id" fails on "_id" whatever else it lacks.
    static std::shared_ptr<NormalComponentUsageDetails> decode(const platform::json::Decoder& decoder);

private:
    NormalComponentUsageDetails() = default;
};

} // namespace ModelKit
