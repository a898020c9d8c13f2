/*
 * Round-trips the one required setting, a whole-number interval, and checks the values it rejects.
 * No range is imposed, so zero and negative numbers are kept.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/APIConfigurationOptimizely.hpp"

#include <gtest/gtest.h>

using ModelKit::APIConfigurationOptimizely;
using platform::json::DecodingError;

TEST(APIConfigurationOptimizely, WritesBackTheIntervalUnchanged) {
    // 30.0 has no fractional part, so it is accepted and written back as 30. The unknown key
    // beside it is dropped.
    const designmodel::RoundTripCase cases[] = {
        {"positive", R"({"configFilePeriodicDownloadInterval":60000})"},
        {"zero", R"({"configFilePeriodicDownloadInterval":0})"},
        {"negative", R"({"configFilePeriodicDownloadInterval":-5})"},
        {"whole number written as a fraction", R"({"configFilePeriodicDownloadInterval":30.0,"other":true})",
         R"({"configFilePeriodicDownloadInterval":30})"},
    };
    designmodel::expectRoundTrips<APIConfigurationOptimizely>(cases);
}

TEST(APIConfigurationOptimizely, RejectsAMissingOrUnreadableInterval) {
    using Kind = DecodingError::Kind;
    // Text is not converted, even when it holds digits, and 0.5 is dataCorrupted because it is a
    // number but not a whole one.
    const testsupport::DecodingFailureCase cases[] = {
        {"missing", R"({})", Kind::keyNotFound},
        {"null", R"({"configFilePeriodicDownloadInterval":null})", Kind::valueNotFound},
        {"text", R"({"configFilePeriodicDownloadInterval":"60"})", Kind::typeMismatch},
        {"fraction", R"({"configFilePeriodicDownloadInterval":0.5})", Kind::dataCorrupted},
    };
    testsupport::expectDecodingFailures<APIConfigurationOptimizely>(cases);
}
