/*
 * Round-trips the app update warning and checks its failures. The message and the button with its
 * text are required, while the button's url and learnMoreURL may be absent or null and are then
 * not written.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/APIConfigurationAppUpdateWarning.hpp"

#include <gtest/gtest.h>

using ModelKit::APIConfigurationAppUpdateWarning;
using platform::json::DecodingError;

TEST(APIConfigurationAppUpdateWarning, WritesBackWhatItReads) {
    // In the last case the nulls and the unknown keys style and id disappear, and message moves
    // ahead of button because the output has its own key order.
    const designmodel::RoundTripCase cases[] = {
        {"everything", R"({"message":"Update now","button":{"text":"Update","url":"https://example.test/get"},)"
                       R"("learnMoreURL":"https://example.test/notes"})"},
        {"only the required texts", R"({"message":"Update now","button":{"text":"Update"}})"},
        {"null addresses and keys outside the table",
         R"({"learnMoreURL":null,"button":{"url":null,"text":"Update","style":"primary"},"message":"m","id":1})",
         R"({"message":"m","button":{"text":"Update"}})"},
    };
    designmodel::expectRoundTrips<APIConfigurationAppUpdateWarning>(cases);
}

TEST(APIConfigurationAppUpdateWarning, OptionalAddressesAreStrictWhenPresent) {
    using Kind = DecodingError::Kind;
    // The kinds separate the causes: an absent key is keyNotFound, an explicit null is
    // valueNotFound, a wrong JSON type is typeMismatch, and text that does not form a URL is
    // dataCorrupted.
    const testsupport::DecodingFailureCase cases[] = {
        {"no button", R"({"message":"m"})", Kind::keyNotFound},
        {"null button", R"({"message":"m","button":null})", Kind::valueNotFound},
        {"button without text", R"({"message":"m","button":{"url":"https://example.test"}})", Kind::keyNotFound},
        {"no message", R"({"button":{"text":"t"}})", Kind::keyNotFound},
        {"learn-more address as a number", R"({"message":"m","button":{"text":"t"},"learnMoreURL":5})",
         Kind::typeMismatch},
        {"learn-more address that is no URL", R"({"message":"m","button":{"text":"t"},"learnMoreURL":"notes"})",
         Kind::dataCorrupted},
        {"button address as an object", R"({"message":"m","button":{"text":"t","url":{}}})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<APIConfigurationAppUpdateWarning>(cases);
}
