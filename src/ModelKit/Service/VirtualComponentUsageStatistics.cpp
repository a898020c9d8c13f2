/*
 * Builds usage statistics from JSON, reading the required source identifier here and leaving the
 * inherited counts to the base class, which gets the same decoder.
 */
#include "ModelKit/Service/VirtualComponentUsageStatistics.hpp"

namespace ModelKit {

std::shared_ptr<VirtualComponentUsageStatistics>
VirtualComponentUsageStatistics::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<VirtualComponentUsageStatistics> statistics(new VirtualComponentUsageStatistics());
    statistics->sourceIdentifier = keys.decode<Identifier>(CodingKeys::sourceIdentifier);
    statistics->decodeComponentStatisticsKeys(decoder);
    return statistics;
}

} // namespace ModelKit
