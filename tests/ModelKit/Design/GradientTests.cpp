/*
 * Checks the JSON form of Gradient with one table of texts that survive a round trip and one of
 * texts that must fail. The two points and the list of stops are required; type, angle, scale and
 * aspectRatio may be absent.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/Gradient.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Gradient;

TEST(Gradient, RoundTrips) {
    // An unknown type such as "diamond" is dropped and the rest stays. Stops keep the order of the
    // text even when positions run backwards, 1, 0.5, 0, so nothing may sort them on the way.
    const RoundTripCase cases[] = {
        {"minimal", R"({"from":{"x":0,"y":0},"to":{"x":1,"y":1},"colorStops":[]})"},
        {"every key", R"({"type":"linear","from":{"x":0.5,"y":0},"to":{"x":0.5,"y":1},"angle":45,"scale":2,)"
                      R"("colorStops":[{"position":0,"color":{"r":0,"g":0,"b":0,"a":1}}],"aspectRatio":1.5})"},
        {"unknown type", R"({"type":"diamond","from":{"x":0,"y":0},"to":{"x":1,"y":1},"colorStops":[]})",
         R"({"from":{"x":0,"y":0},"to":{"x":1,"y":1},"colorStops":[]})"},
        {"stops keep their order",
         R"({"from":{"x":0,"y":0},"to":{"x":1,"y":1},"colorStops":[{"position":1,"color":{"r":1,"g":1,"b":1,)"
         R"("a":1}},{"position":0.5,"color":{"r":2,"g":2,"b":2,"a":1}},{"position":0,"color":{"r":3,"g":3,"b":3,)"
         R"("a":1}}]})"},
    };
    designmodel::expectRoundTrips<Gradient>(cases);
}

TEST(Gradient, DecodingFailures) {
    // An empty list of stops is valid but a missing one is not. Each stop needs both position and
    // color, and each point both x and y; one incomplete part fails the whole gradient.
    const DecodingFailureCase cases[] = {
        {"missing stops", R"({"from":{"x":0,"y":0},"to":{"x":1,"y":1}})", Kind::keyNotFound},
        {"stop without position",
         R"({"from":{"x":0,"y":0},"to":{"x":1,"y":1},"colorStops":[{"color":{"r":0,"g":0,"b":0,"a":1}}]})",
         Kind::keyNotFound},
        {"stop without colour", R"({"from":{"x":0,"y":0},"to":{"x":1,"y":1},"colorStops":[{"position":0}]})",
         Kind::keyNotFound},
        {"missing end point", R"({"from":{"x":0,"y":0},"colorStops":[]})", Kind::keyNotFound},
        {"point without y", R"({"from":{"x":0},"to":{"x":1,"y":1},"colorStops":[]})", Kind::keyNotFound},
        {"angle as text", R"({"from":{"x":0,"y":0},"to":{"x":1,"y":1},"angle":"45","colorStops":[]})",
         Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Gradient>(cases);
}
