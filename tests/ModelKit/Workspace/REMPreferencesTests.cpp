/*
 * Pins how REM preferences move to and from JSON. Decoding accepts one key layout, built around
 * remRootFontSize, and forgives a bad status but no other key tested here. Encoding chooses
 * between that layout and a shorter one by a forExtension entry in the coding context. Outputs are
 * compared as whole strings, so key order and number formatting count as well.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Workspace/REMPreferences.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::REMPreferences;

namespace {
// Takes any user-info value, not just a boolean, so the encoding test can put false, a string and
// a number under the same key.
platform::json::CodingContext forExtension(platform::json::UserInfo::Value value) {
    platform::json::CodingContext context;
    context.userInfo.set("forExtension", std::move(value));
    return context;
}
} // namespace

TEST(REMPreferences, DecodesWithALenientStatus) {
    struct Case {
        const char* status;
        std::optional<REMPreferences::Status> expected;
    };
    // Matching is case-sensitive, so "Linked" gives no status. A number or null does the same
    // instead of failing the whole object.
    const Case cases[] = {
        {R"("enabled")", REMPreferences::Status::enabled},
        {R"("disabled")", REMPreferences::Status::disabled},
        {R"("linked")", REMPreferences::Status::linked},
        {R"("Linked")", std::nullopt},
        {"1", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.status);
        auto preferences = designmodel::decode<REMPreferences>(
            std::string(R"({"remRootFontSize":16,"useForFontSizes":true,"useForMeasurements":false,"status":)") +
            testCase.status + "}");
        EXPECT_EQ(preferences->status, testCase.expected);
        // The other three values are checked for each status, so ignoring a bad one must leave its
        // neighbours readable.
        EXPECT_EQ(preferences->fontSize, 16);
        EXPECT_TRUE(preferences->shouldUseForFontSizes);
        EXPECT_FALSE(preferences->shouldUseForMeasurements);
    }
}

TEST(REMPreferences, ReadsOnlyTheServiceForm) {
    // The first input is the layout the encoder writes for an extension. It fails because
    // rootFontSize is not taken in place of remRootFontSize.
    const DecodingFailureCase failures[] = {
        {"extension form", R"({"rootFontSize":16,"useForFontSizes":true,"useForMeasurements":false})",
         Kind::keyNotFound},
        {"without measurements flag", R"({"remRootFontSize":16,"useForFontSizes":true})", Kind::keyNotFound},
        {"flag as number", R"({"remRootFontSize":16,"useForFontSizes":1,"useForMeasurements":false})",
         Kind::typeMismatch},
        {"font size as text", R"({"remRootFontSize":"16","useForFontSizes":true,"useForMeasurements":false})",
         Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<REMPreferences>(failures);
}

TEST(REMPreferences, WritesTheFormTheExtensionOptionChooses) {
    // The measurements flag comes before the font-size flag: false, true here is written as
    // useForFontSizes true and useForMeasurements false.
    auto withStatus = REMPreferences::make(REMPreferences::Status::linked, false, true, 10);
    auto withoutStatus = REMPreferences::make(std::nullopt, true, false, 16.5);
    const std::string service =
        R"({"useForFontSizes":true,"useForMeasurements":false,"status":"linked","remRootFontSize":10})";
    const std::string extension = R"({"useForFontSizes":true,"useForMeasurements":false,"rootFontSize":10})";

    EXPECT_EQ(platform::json::encodeToText(withStatus), service);
    EXPECT_EQ(platform::json::encodeToText(withoutStatus),
              R"({"useForFontSizes":false,"useForMeasurements":true,"remRootFontSize":16.5})");
    // The extension form drops the status even though linked is set.
    EXPECT_EQ(platform::json::encodeToText(withStatus, forExtension(true)), extension);
    EXPECT_EQ(platform::json::encodeToText(withStatus, forExtension(false)), service);
    // Neither the string "true" nor 1.0 is coerced to a boolean, so both give the service form, as
    // false does.
    EXPECT_EQ(platform::json::encodeToText(withStatus, forExtension(std::string("true"))), service);
    EXPECT_EQ(platform::json::encodeToText(withStatus, forExtension(1.0)), service);
}
