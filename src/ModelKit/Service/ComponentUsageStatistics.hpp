#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Service/ComponentStatistics.hpp"

#include <memory>
#include <string_view>

namespace ModelKit {

// The usage counts of a component the service stores, named by both of its identifiers.
class ComponentUsageStatistics : public ComponentStatistics {
public:
    Identifier identifier;
    Identifier sourceIdentifier;

    // Reads its own keys first, so statistics without "_id" fail on "_id" whatever else they lack.
    static std::shared_ptr<ComponentUsageStatistics> decode(const platform::json::Decoder& decoder);

private:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", sourceIdentifier = "sourceId";
    };

    ComponentUsageStatistics() = default;
};

} // namespace ModelKit
