#pragma once

#include "Platform/Json/Coding.hpp"

#include <cstdint>
#include <memory>
#include <string_view>

namespace ModelKit {

// The clients' setting for the experimentation service: how often its configuration file is downloaded again.
// The number is carried as sent, with no unit of the model's own. Known as APIConfiguration::Optimizely.
class APIConfigurationOptimizely {
public:
    std::int64_t configFilePeriodicDownloadInterval = 0;

    static std::shared_ptr<APIConfigurationOptimizely> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    struct CodingKeys {
        static constexpr std::string_view configFilePeriodicDownloadInterval = "configFilePeriodicDownloadInterval";
    };

    APIConfigurationOptimizely() = default;
};

} // namespace ModelKit
