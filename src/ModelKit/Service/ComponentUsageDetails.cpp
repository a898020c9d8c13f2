/*
 * Decodes the part common to component usage reports, with creation kept apart from key reading so
 * that derived reports can fill their inherited fields from the same JSON object.
 */
#include "ModelKit/Service/ComponentUsageDetails.hpp"

namespace ModelKit {

using platform::json::Decoder;

std::shared_ptr<ComponentUsageDetails> ComponentUsageDetails::decode(const Decoder& decoder) {
    std::shared_ptr<ComponentUsageDetails> details(new ComponentUsageDetails());
    details->decodeComponentUsageDetailsKeys(decoder);
    return details;
}

void ComponentUsageDetails::decodeComponentUsageDetailsKeys(const Decoder& decoder) {
    auto keys = decoder.container();
    sourceIdentifier = keys.decode<Identifier>(CodingKeys::sourceIdentifier);
    name = keys.decode<std::string>(CodingKeys::name);
    // The report's "usedIn" holds a UsageData, not the counts that ComponentStatistics reads under
    // the same key.
    usageData = keys.decode<std::shared_ptr<UsageData>>(CodingKeys::usageData);
}

} // namespace ModelKit
