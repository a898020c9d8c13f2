/*
 * Pins down how a container colour is read from JSON, written back, refused and compared with a
 * design colour. Reading demands the identifier, but writing leaves it out, so the written text
 * can't be fed back to the same reader. Tables of JSON texts drive the coding tests through shared
 * helpers, while the comparison test builds its colours directly in memory. The tests share no
 * state and can run in any order.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Workspace/BarrelColor.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::BarrelColor;
using ModelKit::Color;
using ModelKit::Identifier;

TEST(BarrelColor, WritesEverythingButItsIdentifier) {
    // Each entry holds a label, the text read and the text expected back. An absent, null or local
    // source gives the same output: no sourceId key.
    const RoundTripCase cases[] = {
        {"every key", R"({"_id":"C","sourceId":"S","name":"Red","r":255,"g":0,"b":0,"a":0.5})",
         R"({"sourceId":"S","name":"Red","r":255,"g":0,"b":0,"a":0.5})"},
        {"channels are neither clamped nor rescaled", R"({"_id":"C","name":"Odd","r":300,"g":-1,"b":0.5,"a":2})",
         R"({"name":"Odd","r":300,"g":-1,"b":0.5,"a":2})"},
        {"local source is left out", R"({"_id":"C","sourceId":"MACOS-1","name":"N","r":1,"g":2,"b":3,"a":1})",
         R"({"name":"N","r":1,"g":2,"b":3,"a":1})"},
        {"null source", R"({"_id":"C","sourceId":null,"name":"N","r":1,"g":2,"b":3,"a":1})",
         R"({"name":"N","r":1,"g":2,"b":3,"a":1})"},
        {"variable info", R"({"_id":"C","name":"N","r":1,"g":2,"b":3,"a":1,"variableInfo":{"sourceId":"V"}})",
         R"({"name":"N","r":1,"g":2,"b":3,"a":1,"variableInfo":{"sourceId":"V"}})"},
    };
    designmodel::expectRoundTrips<BarrelColor>(cases);
    designmodel::expectRoundTrips<BarrelColor>(cases, designmodel::importContext());

    // Round trips can't show the identifier, since it isn't written, so the decoded object is
    // inspected here. A local identifier such as MACOS-7 is kept in memory.
    auto color = designmodel::decode<BarrelColor>(R"({"_id":"MACOS-7","name":"N","r":255,"g":0,"b":0,"a":0.5})",
                                                  designmodel::importContext());
    EXPECT_EQ(color->identifier, Identifier("MACOS-7"));
    EXPECT_EQ(color->red, 255.0);
    EXPECT_EQ(color->alpha, 0.5);
    EXPECT_FALSE(color->requestProperties);
}

TEST(BarrelColor, RequiresIdentifierNameAndChannels) {
    // An optional key may be absent, but once present it must be complete: an empty variableInfo
    // object fails the whole colour.
    const DecodingFailureCase failures[] = {
        {"without identifier", R"({"name":"N","r":1,"g":2,"b":3,"a":1})", Kind::keyNotFound},
        {"the written form", R"({"sourceId":"S","name":"N","r":1,"g":2,"b":3,"a":1})", Kind::keyNotFound},
        {"without name", R"({"_id":"C","r":1,"g":2,"b":3,"a":1})", Kind::keyNotFound},
        {"without alpha", R"({"_id":"C","name":"N","r":1,"g":2,"b":3})", Kind::keyNotFound},
        {"null green", R"({"_id":"C","name":"N","r":1,"g":null,"b":3,"a":1})", Kind::valueNotFound},
        {"channel as text", R"({"_id":"C","name":"N","r":"1","g":2,"b":3,"a":1})", Kind::typeMismatch},
        {"broken variable info", R"({"_id":"C","name":"N","r":1,"g":2,"b":3,"a":1,"variableInfo":{}})",
         Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<BarrelColor>(failures);
}

TEST(BarrelColor, ComparesWithDesignColours) {
    // Equal source identifiers settle the match even though the colours were given different
    // values; different ones prevent it.
    auto named = BarrelColor::make({.identifier = Identifier("C"), .sourceIdentifier = Identifier("S"), .name = "Red", .alpha = 1});
    EXPECT_TRUE(
        ModelKit::isSame(*named, *Color::make({.identifier = Identifier("X"), .sourceIdentifier = Identifier("S"), .red = 255, .green = 255, .blue = 255})));
    EXPECT_FALSE(ModelKit::isSame(*named, *Color::make({.identifier = Identifier("X"), .sourceIdentifier = Identifier("T"), .alpha = 1})));

    // With a source on one side at most, the channels decide, within a tolerance. Red 254.6
    // matches 255, and alpha 1 matches 0.99995 (0.00005 apart) but not 0.9998 (0.0002 apart).
    auto unsourced = BarrelColor::make({.identifier = Identifier("C"), .name = "Red", .red = 254.6, .green = 0.4, .blue = 10, .alpha = 1});
    EXPECT_TRUE(
        ModelKit::isSame(*Color::make({.identifier = Identifier("X"), .sourceIdentifier = Identifier("S"), .red = 255, .blue = 10, .alpha = 0.99995}), *unsourced));
    EXPECT_FALSE(ModelKit::isSame(*unsourced, *Color::make({.identifier = Identifier("X"), .red = 255, .blue = 10, .alpha = 0.9998})));
}
