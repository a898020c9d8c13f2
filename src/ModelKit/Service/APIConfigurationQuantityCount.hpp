#pragma once

#include "Platform/Json/Coding.hpp"

#include <cstdint>
#include <memory>
#include <string_view>

namespace ModelKit {

// Limits on counts, days and durations that the clients apply; each unit is the one its name states, the rest
// are plain counts. The model only carries them. Known as APIConfiguration::QuantityCount.
class APIConfigurationQuantityCount {
public:
    std::int64_t focusItem = 0;
    std::int64_t subscriptionCancellationRemainingDaysForAlert = 0;
    std::int64_t workflowStatus = 0;
    std::int64_t organizationSectionLink = 0;
    std::int64_t screenVariantOnboardingDayLimit = 0;
    std::int64_t screenVariantOnboardingScreenLimit = 0;
    std::int64_t nestedSectionOnboardingScreenLimit = 0;
    std::int64_t flowOnboardingNodeLimit = 0;
    std::int64_t annotationsOnboardingDayLimit = 0;
    std::int64_t surveyDelayTimeInMilliseconds = 0;

    // Every limit is required; the first one missing or unreadable fails the whole table.
    static std::shared_ptr<APIConfigurationQuantityCount> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    struct CodingKeys {
        static constexpr std::string_view focusItem = "focus",
                                          subscriptionCancellationRemainingDaysForAlert = "cancellationAlertDay",
                                          workflowStatus = "workflowStatus",
                                          organizationSectionLink = "organizationSectionLink",
                                          screenVariantOnboardingDayLimit = "screenVariantOnboardingDayLimit",
                                          screenVariantOnboardingScreenLimit = "screenVariantOnboardingScreenLimit",
                                          nestedSectionOnboardingScreenLimit = "nestedSectionOnboardingScreenLimit",
                                          flowOnboardingNodeLimit = "flowOnboardingNodeLimit",
                                          annotationsOnboardingDayLimit = "annotationsOnboardingDayLimit",
                                          surveyDelayTimeInMilliseconds = "surveyDelayTimeInMilliseconds";
    };

    APIConfigurationQuantityCount() = default;
};

} // namespace ModelKit
