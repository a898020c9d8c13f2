#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Service/UsageData.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace ModelKit {

// What every component usage report holds: the component and where it is used. Service output, decoded only;
// the kinds of report extend it and keep their own keys beside these in one object.
class ComponentUsageDetails {
public:
    struct CodingKeys {
        static constexpr std::string_view sourceIdentifier = "sourceId", name = "name", usageData = "usedIn";
    };

    Identifier sourceIdentifier;
    std::string name;
    std::shared_ptr<UsageData> usageData;

    virtual ~ComponentUsageDetails() = default;

    static std::shared_ptr<ComponentUsageDetails> decode(const platform::json::Decoder& decoder);

protected:
    ComponentUsageDetails() = default;
    // Reads the base keys; a kind of report calls it after its own keys, on the same decoder.
    void decodeComponentUsageDetailsKeys(const platform::json::Decoder& decoder);
};

} // namespace ModelKit
