/*
 * Moves a table of counts, days and durations between a flat JSON object and 64-bit fields. Decode
 * and encode go through the same keys and leave the numbers as they are, so units are never
 * converted and the two directions mirror each other.
 */
#include "ModelKit/Service/APIConfigurationQuantityCount.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

std::shared_ptr<APIConfigurationQuantityCount> APIConfigurationQuantityCount::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<APIConfigurationQuantityCount> count(new APIConfigurationQuantityCount());
    // The JSON key is the shorter "focus", not the field's name.
    count->focusItem = keys.decode<std::int64_t>(CodingKeys::focusItem);
    // Read from "cancellationAlertDay"; the value is a number of days, so 7 means seven days and
    // not a day of the week or month.
    count->subscriptionCancellationRemainingDaysForAlert =
        keys.decode<std::int64_t>(CodingKeys::subscriptionCancellationRemainingDaysForAlert);
    count->workflowStatus = keys.decode<std::int64_t>(CodingKeys::workflowStatus);
    count->organizationSectionLink = keys.decode<std::int64_t>(CodingKeys::organizationSectionLink);
    count->screenVariantOnboardingDayLimit = keys.decode<std::int64_t>(CodingKeys::screenVariantOnboardingDayLimit);
    count->screenVariantOnboardingScreenLimit =
        keys.decode<std::int64_t>(CodingKeys::screenVariantOnboardingScreenLimit);
    count->nestedSectionOnboardingScreenLimit =
        keys.decode<std::int64_t>(CodingKeys::nestedSectionOnboardingScreenLimit);
    count->flowOnboardingNodeLimit = keys.decode<std::int64_t>(CodingKeys::flowOnboardingNodeLimit);
    count->annotationsOnboardingDayLimit = keys.decode<std::int64_t>(CodingKeys::annotationsOnboardingDayLimit);
    // Kept in milliseconds: a value of 1500 stays 1500 and means one and a half seconds, so a
    // caller whose timer takes seconds has to divide by 1000.
    count->surveyDelayTimeInMilliseconds = keys.decode<std::int64_t>(CodingKeys::surveyDelayTimeInMilliseconds);
    return count;
}

// Each key that decode requires is written without a condition, even for a 0, so the result can be
// decoded again. A limit added to decode but not here would make this output fail to read.
void APIConfigurationQuantityCount::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::focusItem, focusItem);
    keys.encode(CodingKeys::subscriptionCancellationRemainingDaysForAlert,
                subscriptionCancellationRemainingDaysForAlert);
    keys.encode(CodingKeys::workflowStatus, workflowStatus);
    keys.encode(CodingKeys::organizationSectionLink, organizationSectionLink);
    keys.encode(CodingKeys::screenVariantOnboardingDayLimit, screenVariantOnboardingDayLimit);
    keys.encode(CodingKeys::screenVariantOnboardingScreenLimit, screenVariantOnboardingScreenLimit);
    keys.encode(CodingKeys::nestedSectionOnboardingScreenLimit, nestedSectionOnboardingScreenLimit);
    keys.encode(CodingKeys::flowOnboardingNodeLimit, flowOnboardingNodeLimit);
    keys.encode(CodingKeys::annotationsOnboardingDayLimit, annotationsOnboardingDayLimit);
    keys.encode(CodingKeys::surveyDelayTimeInMilliseconds, surveyDelayTimeInMilliseconds);
}

} // namespace ModelKit
