/*
 * Checks the JSON forms of VariableReference and VariableInfo, both of which name variables by
 * source identifier. Reading is strict about identifiers and lenient about the property name.
 * Writing leaves out identifiers that are local, so a text that was read without error can come
 * back shorter than it was.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/VariableInfo.hpp"
#include "ModelKit/Design/VariableReference.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::VariableInfo;
using ModelKit::VariableReference;

TEST(VariableReference, RoundTrips) {
    // A property that is unknown, differently capitalised, null or not a string is dropped and the
    // reference survives. A variable identifier such as MACOS-1 counts as local: it is read, but
    // left out when written.
    const RoundTripCase cases[] = {
        {"dotted property", R"({"variableSourceId":"V","propertyName":"rect.height"})"},
        {"every property text", R"({"variableSourceId":"V","propertyName":"cornerRadius.bottomRight"})"},
        {"unknown property", R"({"variableSourceId":"V","propertyName":"rect.depth"})", R"({"variableSourceId":"V"})"},
        {"property in another case", R"({"variableSourceId":"V","propertyName":"Color"})",
         R"({"variableSourceId":"V"})"},
        {"property as number", R"({"variableSourceId":"V","propertyName":3})", R"({"variableSourceId":"V"})"},
        {"null property", R"({"variableSourceId":"V","propertyName":null})", R"({"variableSourceId":"V"})"},
        {"local variable is left out", R"({"variableSourceId":"MACOS-1","propertyName":"gap"})",
         R"({"propertyName":"gap"})"},
        {"extra keys ignored", R"({"x":1,"variableSourceId":"V"})", R"({"variableSourceId":"V"})"},
    };
    designmodel::expectRoundTrips<VariableReference>(cases);
    // A round trip would also pass if two names were swapped in both directions, so one dotted
    // name is checked against its enumerator.
    EXPECT_EQ(
        designmodel::decode<VariableReference>(R"({"variableSourceId":"V","propertyName":"padding.left"})")->property,
        VariableReference::Property::paddingLeft);
}

TEST(VariableReference, DecodingFailures) {
    // The variable identifier is required: unlike the property, it fails the decode when it is
    // absent, null or a number.
    const DecodingFailureCase cases[] = {
        {"missing variable", R"({"propertyName":"gap"})", Kind::keyNotFound},
        {"null variable", R"({"variableSourceId":null})", Kind::valueNotFound},
        {"variable as number", R"({"variableSourceId":7})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<VariableReference>(cases);
}

TEST(VariableInfo, RoundTripsAndFailures) {
    // Either identifier is left out when it is local. A local source thus gives a text with the
    // collection alone, which the first failure row below shows cannot be read again.
    const RoundTripCase cases[] = {
        {"both identifiers", R"({"sourceId":"V","collectionSourceId":"C"})"},
        {"without collection", R"({"sourceId":"V"})"},
        {"null collection", R"({"sourceId":"V","collectionSourceId":null})", R"({"sourceId":"V"})"},
        {"local collection", R"({"sourceId":"V","collectionSourceId":"MACOS-1"})", R"({"sourceId":"V"})"},
        {"local source", R"({"sourceId":"MACOS-1","collectionSourceId":"C"})", R"({"collectionSourceId":"C"})"},
    };
    designmodel::expectRoundTrips<VariableInfo>(cases);

    // The collection may be absent or null, but a value of the wrong type is still an error.
    const DecodingFailureCase failures[] = {
        {"missing source", R"({"collectionSourceId":"C"})", Kind::keyNotFound},
        {"collection as number", R"({"sourceId":"V","collectionSourceId":1})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<VariableInfo>(failures);
}
