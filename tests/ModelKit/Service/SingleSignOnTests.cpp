/*
 * Checks how SingleSignOn is decoded from JSON and encoded back. Each test decodes literal JSON
 * into a shared pointer, then compares the fields, the re-encoded text or the error thrown.
 */
#include "ModelKit/Service/SingleSignOn.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

using ModelKit::SingleSignOn;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;

TEST(SingleSignOn, WritesBackWhatItReads) {
    struct Case {
        const char* input;
        const char* output;
    };
    // The output differs from the input only in the last case: a null duration counts as absent,
    // so the key is dropped on writing instead of coming back as null. The comparison is on exact
    // text, so key order matters too.
    const Case cases[] = {
        {R"({"provider":{"identifier":"okta-1","type":"saml"}})",
         R"({"provider":{"identifier":"okta-1","type":"saml"}})"},
        {R"({"provider":{"identifier":"MACOS-1","type":"any text"},"sessionDuration":3600})",
         R"({"provider":{"identifier":"MACOS-1","type":"any text"},"sessionDuration":3600})"},
        {R"({"provider":{"identifier":"g","type":"google"},"sessionDuration":null})",
         R"({"provider":{"identifier":"g","type":"google"}})"},
    };
    for (const auto& c : cases) {
        auto singleSignOn = decodeText<std::shared_ptr<SingleSignOn>>(c.input);
        EXPECT_EQ(encodeToText(singleSignOn), c.output) << c.input;
    }
}

TEST(SingleSignOn, ReadsTheDurationAsAWholeNumber) {
    auto singleSignOn = decodeText<std::shared_ptr<SingleSignOn>>(
        R"({"provider":{"identifier":"okta","type":"saml"},"sessionDuration":86400})");
    EXPECT_EQ(singleSignOn->sessionDuration, 86400);
    EXPECT_EQ(singleSignOn->provider->identifier, "okta");
    EXPECT_EQ(singleSignOn->provider->kind, "saml");
}

TEST(SingleSignOn, RejectsIncompleteOrMistypedObjects) {
    // Provider, its identifier and its type are all required. The duration may be left out, but
    // when present it must be a whole number: neither "10" nor 1.5 is converted.
    const char* inputs[] = {
        R"({})",
        R"({"sessionDuration":10})",
        R"({"provider":{"_id":"okta","type":"saml"}})",
        R"({"provider":{"identifier":"okta"}})",
        R"({"provider":{"identifier":"okta","type":"saml"},"sessionDuration":"10"})",
        R"({"provider":{"identifier":"okta","type":"saml"},"sessionDuration":1.5})",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeText<std::shared_ptr<SingleSignOn>>(input), DecodingError) << input;
    }
}
