/*
 * Checks the table of quantity limits in the same manner for all ten keys: decode a full document,
 * compare chosen fields, and encode it back to the identical text. Every limit is required and
 * must be a whole number under its JSON key; an unknown key is ignored.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/APIConfigurationQuantityCount.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using ModelKit::APIConfigurationQuantityCount;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

// The last value is the largest signed 64-bit integer. A double would round it up to
// 9223372036854775808, so getting the same digits back shows that the number is kept as an integer
// throughout.
constexpr std::string_view allLimits =
    R"({"focus":3,"cancellationAlertDay":7,"workflowStatus":10,"organizationSectionLink":0,)"
    R"("screenVariantOnboardingDayLimit":-1,"screenVariantOnboardingScreenLimit":5,)"
    R"("nestedSectionOnboardingScreenLimit":6,"flowOnboardingNodeLimit":8,"annotationsOnboardingDayLimit":14,)"
    R"("surveyDelayTimeInMilliseconds":9223372036854775807})";

std::string limitsWith(std::string_view member, std::string_view replacement) {
    return testsupport::documentWith(allLimits, member, replacement);
}

} // namespace

TEST(APIConfigurationQuantityCount, WritesBackEveryLimitUnderItsKeyInOrder) {
    // Adds an unknown key x after focus, which must be absent from the encoded text below.
    auto count = designmodel::decode<APIConfigurationQuantityCount>(limitsWith(R"("focus":3,)", R"("focus":3,"x":1,)"));
    EXPECT_EQ(count->focusItem, 3);
    EXPECT_EQ(count->subscriptionCancellationRemainingDaysForAlert, 7);
    EXPECT_EQ(count->screenVariantOnboardingDayLimit, -1);
    EXPECT_EQ(encodeToText(count), allLimits);
}

TEST(APIConfigurationQuantityCount, EveryLimitIsARequiredWholeNumberUnderItsOwnKey) {
    using Kind = DecodingError::Kind;
    // The first two cases use the field names focusItem and
    // subscriptionCancellationRemainingDaysForAlert as keys. Neither is accepted as an alias, so
    // the real key is reported as not found.
    const testsupport::DecodingFailureCase cases[] = {
        {"focus under its field name", limitsWith(R"("focus":3)", R"("focusItem":3)"), Kind::keyNotFound},
        {"alert day under its field name",
         limitsWith(R"("cancellationAlertDay":7)", R"("subscriptionCancellationRemainingDaysForAlert":7)"),
         Kind::keyNotFound},
        {"null limit", limitsWith(R"("workflowStatus":10)", R"("workflowStatus":null)"), Kind::valueNotFound},
        {"limit as text", limitsWith(R"("flowOnboardingNodeLimit":8)", R"("flowOnboardingNodeLimit":"8")"),
         Kind::typeMismatch},
        {"fractional limit",
         limitsWith(R"("annotationsOnboardingDayLimit":14)", R"("annotationsOnboardingDayLimit":2.5)"),
         Kind::dataCorrupted},
    };
    testsupport::expectDecodingFailures<APIConfigurationQuantityCount>(cases);
}
