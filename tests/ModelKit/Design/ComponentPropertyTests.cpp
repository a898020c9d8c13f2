/*
 * Checks the JSON form of ComponentProperty with tables for round trips and failures, plus one
 * decoded object. The value is text whatever the kind says, so a boolean property holds "true" as
 * a string.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/ComponentProperty.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::ComponentProperty;

TEST(ComponentProperty, RoundTrips) {
    // An unknown type such as "number" is dropped without touching the value. Entries in sourceIds
    // are plain texts here, so "MACOS-1" is written back instead of being left out.
    const RoundTripCase cases[] = {
        {"boolean kept as text", R"({"name":"Visible","type":"boolean","value":"true","sourceIds":[]})"},
        {"local-looking source texts stay",
         R"({"name":"Icon","type":"instance","value":"x","sourceIds":["MACOS-1","S2"]})"},
        {"unknown kind", R"({"name":"N","type":"number","value":"1","sourceIds":[]})",
         R"({"name":"N","value":"1","sourceIds":[]})"},
        {"missing kind", R"({"name":"N","value":"1","sourceIds":["a"]})"},
    };
    designmodel::expectRoundTrips<ComponentProperty>(cases);
    auto property =
        designmodel::decode<ComponentProperty>(R"({"name":"Visible","type":"boolean","value":"true","sourceIds":[]})");
    EXPECT_EQ(property->kind, ComponentProperty::Kind::boolean);
    EXPECT_EQ(property->value, "true");
}

TEST(ComponentProperty, DecodingFailures) {
    // The sourceIds key is required even when the list is empty, and a JSON true is not converted
    // to the text "true".
    const DecodingFailureCase cases[] = {
        {"missing source texts", R"({"name":"N","value":"1"})", Kind::keyNotFound},
        {"missing value", R"({"name":"N","sourceIds":[]})", Kind::keyNotFound},
        {"null name", R"({"name":null,"value":"1","sourceIds":[]})", Kind::valueNotFound},
        {"value as Boolean", R"({"name":"N","value":true,"sourceIds":[]})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<ComponentProperty>(cases);
}
