#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Service/ComponentStatistics.hpp"

#include <memory>
#include <string_view>

namespace ModelKit {

// The usage counts of a virtual component, named by its source identifier.
class VirtualComponentUsageStatistics : public ComponentStatistics {
public:
    Identifier sourceIdentifier;

    static std::shared_ptr<VirtualComponentUsageStatistics> decode(const platform::json::Decoder& decoder);

private:
    struct CodingKeys {
        static constexpr std::string_view sourceIdentifier = "sourceId";
    };

    VirtualComponentUsageStatistics() = default;
};

} // namespace ModelKit
