/*
 * Round-trips shadows and checks the required keys, with emphasis on `spread`, which may be
 * absent, and on a `type` that isn't recognised.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/Shadow.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Shadow;

TEST(Shadow, RoundTrips) {
    // A missing and a null spread both become an explicit 0, so readers of the output always find
    // the key. An unknown type such as "drop" is no error: the key disappears and the other values
    // stay.
    const RoundTripCase cases[] = {
        {"missing spread is written as 0",
         R"({"type":"outer","offsetX":0,"offsetY":2,"blurRadius":4,"color":{"r":0,"g":0,"b":0,"a":0.5}})",
         R"({"type":"outer","offsetX":0,"offsetY":2,"blurRadius":4,"spread":0,"color":{"r":0,"g":0,"b":0,"a":0.5}})"},
        {"null spread",
         R"({"type":"inner","offsetX":1,"offsetY":1,"blurRadius":1,"spread":null,"color":{"r":0,"g":0,"b":0,"a":1}})",
         R"({"type":"inner","offsetX":1,"offsetY":1,"blurRadius":1,"spread":0,"color":{"r":0,"g":0,"b":0,"a":1}})"},
        {"unknown kind",
         R"({"type":"drop","offsetX":1,"offsetY":1,"blurRadius":1,"spread":3,"color":{"r":0,"g":0,"b":0,"a":1}})",
         R"({"offsetX":1,"offsetY":1,"blurRadius":1,"spread":3,"color":{"r":0,"g":0,"b":0,"a":1}})"},
    };
    designmodel::expectRoundTrips<Shadow>(cases);
}

TEST(Shadow, DecodingFailures) {
    // Being optional does not make spread lenient: the text "1" is a type mismatch and isn't
    // turned into a number or into the default 0.
    const DecodingFailureCase cases[] = {
        {"missing colour", R"({"offsetX":0,"offsetY":0,"blurRadius":0})", Kind::keyNotFound},
        {"missing offset", R"({"offsetY":0,"blurRadius":0,"color":{"r":0,"g":0,"b":0,"a":1}})", Kind::keyNotFound},
        {"spread as text", R"({"offsetX":0,"offsetY":0,"blurRadius":0,"spread":"1","color":{"r":0,"g":0,"b":0,"a":1}})",
         Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Shadow>(cases);
}
