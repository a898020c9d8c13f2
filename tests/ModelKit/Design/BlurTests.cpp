/*
 * Pins the JSON form of Blur: rows of text go through the shared round-trip and failure helpers,
 * and one value built in code is encoded directly, with a row that has no third string expecting
 * its own input back.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/Blur.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Blur;

TEST(Blur, RoundTripsAndFailures) {
    const RoundTripCase cases[] = {
        {"background blur", R"({"type":"background","radius":8})"},
        {"unknown kind", R"({"type":"motion","radius":3})", R"({"radius":3})"},
    };
    designmodel::expectRoundTrips<Blur>(cases);

    const DecodingFailureCase failures[] = {
        {"missing radius", R"({"type":"background"})", Kind::keyNotFound},
        {"radius as text", R"({"radius":"3"})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Blur>(failures);
    // The comparison is on exact text, so type has to be written before radius.
    EXPECT_EQ(platform::json::encodeToText(Blur::make(Blur::Kind::gaussian, 2)), R"({"type":"gaussian","radius":2})");
}
