#pragma once

#include "ModelKit/Service/APIConfigurationAppUpdateAnnouncement.hpp"
#include "ModelKit/Service/APIConfigurationAppUpdateWarning.hpp"
#include "ModelKit/Service/APIConfigurationCharacterCount.hpp"
#include "ModelKit/Service/APIConfigurationEndpoint.hpp"
#include "ModelKit/Service/APIConfigurationOptimizely.hpp"
#include "ModelKit/Service/APIConfigurationQuantityCount.hpp"
#include "ModelKit/Service/APIConfigurationSlack.hpp"
#include "ModelKit/Service/OnboardingVideo.hpp"
#include "ModelKit/Service/Plan.hpp"
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ModelKit {

// The configuration document the service gives its clients: service addresses, input and count limits, plans,
// client settings, onboarding videos and the desktop app's update notices. Carried and written back as received;
// the model applies none of it.
class APIConfiguration {
public:
    using Endpoint = APIConfigurationEndpoint;
    using CharacterCount = APIConfigurationCharacterCount;
    using QuantityCount = APIConfigurationQuantityCount;
    using Slack = APIConfigurationSlack;
    using Optimizely = APIConfigurationOptimizely;
    using AppUpdateWarning = APIConfigurationAppUpdateWarning;
    using AppUpdateAnnouncement = APIConfigurationAppUpdateAnnouncement;

    std::shared_ptr<Endpoint> endpoint;
    std::shared_ptr<CharacterCount> characterCount;
    std::vector<std::shared_ptr<Plan>> plans;
    std::shared_ptr<QuantityCount> quantityCount;
    std::shared_ptr<Slack> slack;
    std::shared_ptr<Optimizely> optimizely;
    std::optional<bool> isXdPluginPublished;
    std::optional<std::uint64_t> maximumAssetFileSize;
    std::optional<std::vector<std::shared_ptr<OnboardingVideo>>> onboardingVideos;
    // Read and written in the coder's date form.
    std::optional<platform::Date> minRegistrationDateForOnboarding;
    std::shared_ptr<AppUpdateWarning> appUpdateWarning;
    std::shared_ptr<AppUpdateAnnouncement> appUpdateAnnouncement;

    // Nothing is read leniently at this level: a part, plan or video that fails to decode fails the whole document.
    // Optional parts may be missing or null, but must be valid when present.
    static std::shared_ptr<APIConfiguration> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    struct CodingKeys {
        static constexpr std::string_view endpoint = "url", characterCount = "charLimit", plans = "plans",
                                          quantityCount = "countLimit", slack = "slack", optimizely = "optimizely",
                                          isXdPluginPublished = "xdPluginPublished",
                                          maximumAssetFileSize = "maximumAssetFileSize",
                                          onboardingVideos = "onboardingVideos",
                                          minRegistrationDateForOnboarding = "minRegistrationDateToShowOnboarding",
                                          appUpdateWarning = "macAppUpdateBanner",
                                          appUpdateAnnouncement = "macAppUpdateAnnouncement";
    };

    APIConfiguration() = default;
};

} // namespace ModelKit
