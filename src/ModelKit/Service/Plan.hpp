#pragma once

#include "Platform/Json/Coding.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// One payment plan of the service with its price and quantity limits, as the client configuration lists them.
class Plan {
public:
    enum class Status { active, deprecated };
    enum class Period { monthly, annual, eternal };
    enum class Group { free, team, organization, enterprise, bff };

    // A plain text, not a model identifier: it is always written.
    std::string identifier;
    std::string name;
    std::optional<Status> status;
    std::optional<Period> period;
    std::optional<Group> group;
    double price = 0;
    bool isMultiple = false;
    std::int64_t maxProjectCount = 0;
    std::int64_t maxStyleguideCount = 0;
    std::int64_t maxVersionCount = 0;
    std::int64_t maxComponentCount = 0;
    std::int64_t maxVariantGroupCount = 0;
    std::int64_t maxFlowNodeCount = 0;
    std::int64_t maxFlowDistinctProjectCount = 0;
    // What the factory takes, by name; a field that may be absent is absent unless given.
    struct Fields {
        std::string identifier{};
        std::string name{};
        std::optional<Status> status{};
        std::optional<Period> period{};
        std::optional<Group> group{};
        double price = 0;
        bool isMultiple = false;
        std::int64_t maxProjectCount = 0;
        std::int64_t maxStyleguideCount = 0;
        std::int64_t maxVersionCount = 0;
        std::int64_t maxComponentCount = 0;
        std::int64_t maxVariantGroupCount = 0;
        std::int64_t maxFlowNodeCount = 0;
        std::int64_t maxFlowDistinctProjectCount = 0;
    };

    static std::shared_ptr<Plan> make(Fields fields);
    // "status", "period" and "group" are read leniently: a text the plan does not know leaves the field empty.
    static std::shared_ptr<Plan> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

    // Decided by the identifier alone, whatever the group says.
    bool isFree() const { return identifier == freePlanIdentifier; }

private:
    struct CodingKeys {
        static constexpr std::string_view identifier = "id", name = "name", status = "status", period = "period",
                                          group = "group", price = "price", isMultiple = "multi",
                                          maxProjectCount = "projectLimit", maxStyleguideCount = "styleguideLimit",
                                          maxVersionCount = "versionLimit", maxComponentCount = "componentLimit",
                                          maxVariantGroupCount = "variantGroupLimit",
                                          maxFlowNodeCount = "flowNodeLimit",
                                          maxFlowDistinctProjectCount = "flowDistinctProjectLimit";
    };

    static constexpr std::string_view freePlanIdentifier = "free";

    Plan() = default;
};

} // namespace ModelKit

template <>
inline constexpr auto
    platform::json::rawValues<ModelKit::Plan::Status> = platform::json::stringRawValues<ModelKit::Plan::Status>({
        {ModelKit::Plan::Status::active, "active"},
        {ModelKit::Plan::Status::deprecated, "deprecated"},
    });

template <>
inline constexpr auto
    platform::json::rawValues<ModelKit::Plan::Period> = platform::json::stringRawValues<ModelKit::Plan::Period>({
        {ModelKit::Plan::Period::monthly, "monthly"},
        {ModelKit::Plan::Period::annual, "annual"},
        {ModelKit::Plan::Period::eternal, "eternal"},
    });

template <>
inline constexpr auto
    platform::json::rawValues<ModelKit::Plan::Group> = platform::json::stringRawValues<ModelKit::Plan::Group>({
        {ModelKit::Plan::Group::free, "free"},
        {ModelKit::Plan::Group::team, "team"},
        {ModelKit::Plan::Group::organization, "organization"},
        {ModelKit::Plan::Group::enterprise, "enterprise"},
        {ModelKit::Plan::Group::bff, "bff"},
    });
