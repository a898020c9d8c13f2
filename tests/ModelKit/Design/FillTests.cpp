/*
 * Checks how Fill ties its fillType to a payload, and how strict the keys around it are. Text
 * tables cover round trips and failures; one decoded and one factory-made fill show the kind as an
 * object. An unknown kind or blend mode is dropped, whereas a known kind demands its payload.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/Fill.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::BlendMode;
using ModelKit::Fill;

TEST(Fill, RoundTrips) {
    // With the unknown kind "noise" the payload is not decoded, so the bad color object does no
    // harm and opacity and blendMode survive. Blend modes match exact texts: "substract" is the
    // accepted spelling, while "subtract" and "Multiply" are dropped. A numeric fillType is
    // treated as unknown instead of failing.
    const RoundTripCase cases[] = {
        {"colour fill", R"({"fillType":"color","color":{"r":0,"g":0,"b":0,"a":1}})"},
        {"gradient fill with everything",
         R"({"fillType":"gradient","gradient":{"type":"radial","from":{"x":0,"y":0.5},"to":{"x":1,"y":0.5},)"
         R"("colorStops":[{"position":0,"color":{"r":1,"g":2,"b":3,"a":1}}]},"opacity":0.5,"blendMode":"substract",)"
         R"("variableReferences":[{"variableSourceId":"V","propertyName":"color"}]})"},
        {"unknown kind keeps the rest and skips the payload",
         R"({"fillType":"noise","color":{"bad":true},"opacity":0.3,"blendMode":"multiply"})",
         R"({"opacity":0.3,"blendMode":"multiply"})"},
        {"kind as number", R"({"fillType":1,"opacity":1})", R"({"opacity":1})"},
        {"missing kind", R"({"gradient":{}})", "{}"},
        {"misspelt blend mode", R"({"blendMode":"subtract"})", "{}"},
        {"blend mode in another case", R"({"blendMode":"Multiply"})", "{}"},
        {"hyphenated blend mode", R"({"blendMode":"color-dodge"})"},
    };
    designmodel::expectRoundTrips<Fill>(cases);
}

TEST(Fill, DecodedKindCarriesItsPayload) {
    auto fill =
        designmodel::decode<Fill>(R"({"fillType":"color","color":{"r":9,"g":0,"b":0,"a":1},"blendMode":"hard-mix"})");
    // Stops the test before the lines below dereference an empty kind.
    ASSERT_TRUE(fill->kind);
    EXPECT_EQ(fill->kind->key(), Fill::Kind::Key::color);
    EXPECT_EQ(fill->kind->colorValue()->red, 9);
    // Asking for the payload of the other kind gives null, so callers can test the pointer instead
    // of the key.
    EXPECT_EQ(fill->kind->gradientValue(), nullptr);
    EXPECT_EQ(fill->blendMode, BlendMode::hardMix);
    EXPECT_FALSE(fill->opacity);
}

TEST(Fill, DecodingFailures) {
    // Only the payload named by fillType counts: a gradient key does not make up for a missing
    // color, and an error inside the payload fails the whole fill.
    const DecodingFailureCase cases[] = {
        {"gradient kind without gradient", R"({"fillType":"gradient"})", Kind::keyNotFound},
        {"colour kind without colour", R"({"fillType":"color","gradient":{}})", Kind::keyNotFound},
        {"failing payload", R"({"fillType":"color","color":{"r":0}})", Kind::keyNotFound},
        {"opacity as text", R"({"opacity":"1"})", Kind::typeMismatch},
        {"failing variable reference", R"({"variableReferences":[{"propertyName":"color"}]})", Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<Fill>(cases);
}

TEST(Fill, MemberwiseFactory) {
    // No colour stops are given here, yet the encoded text has "colorStops":[], because that key
    // is written even when empty and decoding requires it.
    auto gradient = ModelKit::Gradient::make(
        {.kind = ModelKit::Gradient::Kind::angular, .from = {0, 0}, .to = {1, 1}, .aspectRatio = 2});
    auto fill = Fill::make(Fill::Kind::gradient(gradient), 1, BlendMode::divide, std::nullopt);
    EXPECT_EQ(platform::json::encodeToText(fill),
              R"({"fillType":"gradient","gradient":{"type":"angular","from":{"x":0,"y":0},"to":{"x":1,"y":1},)"
              R"("colorStops":[],"aspectRatio":2},"opacity":1,"blendMode":"divide"})");
}
