/*
 * Reads and writes the single download interval as a one-key JSON object.
 */
#include "ModelKit/Service/APIConfigurationOptimizely.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

std::shared_ptr<APIConfigurationOptimizely> APIConfigurationOptimizely::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<APIConfigurationOptimizely> optimizely(new APIConfigurationOptimizely());
    // The key is required, so a missing interval fails the decode rather than leaving the field's
    // initial 0, which a client could mistake for a real interval.
    optimizely->configFilePeriodicDownloadInterval =
        keys.decode<std::int64_t>(CodingKeys::configFilePeriodicDownloadInterval);
    return optimizely;
}

void APIConfigurationOptimizely::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::configFilePeriodicDownloadInterval, configFilePeriodicDownloadInterval);
}

} // namespace ModelKit
