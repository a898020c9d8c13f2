/*
 * Builds component usage statistics from one JSON object: the two identifiers are read here, then
 * the same decoder goes to the inherited decodeComponentStatisticsKeys, which fills in the rest.
 */
#include "ModelKit/Service/ComponentUsageStatistics.hpp"

namespace ModelKit {

std::shared_ptr<ComponentUsageStatistics> ComponentUsageStatistics::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<ComponentUsageStatistics> statistics(new ComponentUsageStatistics());
    statistics->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    statistics->sourceIdentifier = keys.decode<Identifier>(CodingKeys::sourceIdentifier);
    statistics->decodeComponentStatisticsKeys(decoder);
    return statistics;
}

} // namespace ModelKit
