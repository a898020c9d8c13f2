/*
 * Round-trips a text range with its nested style and checks that a fault in either part fails the
 * whole value.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/RangedTextStyle.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::RangedTextStyle;

TEST(RangedTextStyle, RoundTripsAndFailures) {
    const RoundTripCase cases[] = {
        {"range and nested style", R"({"range":{"location":0,"length":5},"style":{"fontFace":"Inter","fontSize":12}})"},
    };
    designmodel::expectRoundTrips<RangedTextStyle>(cases);

    // A location of 0.5 is a number but no whole one, hence corrupted data and not a type
    // mismatch. The last style lacks its font size, and that nested error surfaces unchanged
    // although the `style` key itself is present.
    const DecodingFailureCase failures[] = {
        {"missing style", R"({"range":{"location":0,"length":5}})", Kind::keyNotFound},
        {"missing range", R"({"style":{"fontFace":"Inter","fontSize":12}})", Kind::keyNotFound},
        {"fractional location", R"({"range":{"location":0.5,"length":5},"style":{"fontFace":"Inter","fontSize":12}})",
         Kind::dataCorrupted},
        {"failing style", R"({"range":{"location":0,"length":5},"style":{"fontFace":"Inter"}})", Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<RangedTextStyle>(failures);
}
