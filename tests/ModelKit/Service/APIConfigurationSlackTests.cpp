/*
 * Checks the Slack settings, whose three members are all required when decoding. Encoding normally
 * returns them in a fixed order without unknown keys. A local client identifier such as MACOS-1 is
 * the exception: it is kept in memory but left out of the output, so that output cannot be decoded
 * again.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/APIConfigurationSlack.hpp"

#include <gtest/gtest.h>

using ModelKit::APIConfigurationSlack;
using platform::json::DecodingError;
using platform::json::encodeToText;

TEST(APIConfigurationSlack, WritesBackItsSettings) {
    // The middle case supplies the keys in another order with an extra one, and expects clientId,
    // scopes, oauthURL back.
    const designmodel::RoundTripCase cases[] = {
        {"all settings", R"({"clientId":"123.456","scopes":"incoming-webhook,chat:write",)"
                         R"("oauthURL":"https://chat.example.test/oauth/authorize"})"},
        {"keys outside the table",
         R"({"extra":1,"scopes":"a b","oauthURL":"https://chat.example.test","clientId":"c"})",
         R"({"clientId":"c","scopes":"a b","oauthURL":"https://chat.example.test"})"},
        {"empty scopes", R"({"clientId":"c","scopes":"","oauthURL":"https://chat.example.test"})"},
    };
    designmodel::expectRoundTrips<APIConfigurationSlack>(cases);
}

TEST(APIConfigurationSlack, KeepsALocalClientIdentifierButDoesNotWriteIt) {
    auto slack = designmodel::decode<APIConfigurationSlack>(
        R"({"clientId":"MACOS-1","scopes":"s","oauthURL":"https://chat.example.test"})");
    EXPECT_EQ(slack->clientIdentifier.rawValue(), "MACOS-1");
    const auto written = encodeToText(slack);
    EXPECT_EQ(written, R"({"scopes":"s","oauthURL":"https://chat.example.test"})");
    // The written text has no clientId, which is a required key, so reading it back throws. Code
    // that stores these settings cannot rely on a round trip for local identifiers.
    EXPECT_THROW(designmodel::decode<APIConfigurationSlack>(written), DecodingError);
}

TEST(APIConfigurationSlack, RejectsMissingOrUnreadableSettings) {
    using Kind = DecodingError::Kind;
    // scopes is one string, not a list, even though it can name several scopes. The key for the
    // address is oauthURL; authURL is not recognised.
    const testsupport::DecodingFailureCase cases[] = {
        {"no client identifier", R"({"scopes":"s","oauthURL":"https://chat.example.test"})", Kind::keyNotFound},
        {"numeric client identifier", R"({"clientId":12,"scopes":"s","oauthURL":"https://chat.example.test"})",
         Kind::typeMismatch},
        {"scopes as a list", R"({"clientId":"c","scopes":["a","b"],"oauthURL":"https://chat.example.test"})",
         Kind::typeMismatch},
        {"null scopes", R"({"clientId":"c","scopes":null,"oauthURL":"https://chat.example.test"})",
         Kind::valueNotFound},
        {"address under its field name", R"({"clientId":"c","scopes":"s","authURL":"https://chat.example.test"})",
         Kind::keyNotFound},
        {"address that is no URL", R"({"clientId":"c","scopes":"s","oauthURL":"chat"})", Kind::dataCorrupted},
    };
    testsupport::expectDecodingFailures<APIConfigurationSlack>(cases);
}
