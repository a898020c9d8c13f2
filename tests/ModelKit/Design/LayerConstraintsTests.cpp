/*
 * Pins how layer constraints are read and written, and which bad input is tolerated. Both axes
 * have to be present, though they may be empty, whereas an unusable sizing mode just disappears.
 * The same table runs in the plain and the import form, which must agree.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/LayerConstraints.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Identifier;
using ModelKit::LayerConstraints;

TEST(LayerConstraints, RoundTrips) {
    // A sizing mode that is unknown or even a number drops alone: with 3 beside "min":true, the
    // min survives.
    const RoundTripCase cases[] = {
        {"empty axes", R"({"horizontal":{},"vertical":{}})"},
        {"every key",
         R"({"horizontal":{"min":true,"max":false,"sizingMode":"hug-contents"},"vertical":{"sizingMode":"stretch"},)"
         R"("relativeTo":"L1"})"},
        {"unknown sizing modes drop",
         R"({"horizontal":{"sizingMode":"hugContents"},"vertical":{"sizingMode":3,"min":true}})",
         R"({"horizontal":{},"vertical":{"min":true}})"},
        {"fill is no sizing mode", R"({"horizontal":{"sizingMode":"fill"},"vertical":{"sizingMode":"fixed"}})",
         R"({"horizontal":{},"vertical":{"sizingMode":"fixed"}})"},
        {"local related layer is kept but not written", R"({"horizontal":{},"vertical":{},"relativeTo":"MACOS-9"})",
         R"({"horizontal":{},"vertical":{}})"},
    };
    designmodel::expectRoundTrips<LayerConstraints>(cases);
    designmodel::expectRoundTrips<LayerConstraints>(cases, designmodel::importContext());

    // Writing leaves the local identifier out, so only the decoded object can show that it was
    // kept.
    auto constraints = designmodel::decode<LayerConstraints>(
        R"({"horizontal":{"sizingMode":"hug-contents"},"vertical":{},"relativeTo":"MACOS-9"})");
    EXPECT_EQ(constraints->horizontal.sizingMode, LayerConstraints::SizingMode::hugContents);
    EXPECT_EQ(constraints->relatedLayerSourceIdentifier, Identifier("MACOS-9"));
}

TEST(LayerConstraints, DecodingFailures) {
    // A missing axis and a null one fail with different kinds. Unlike the sizing mode, min and
    // relativeTo are strict about their type.
    const DecodingFailureCase cases[] = {
        {"missing vertical", R"({"horizontal":{}})", Kind::keyNotFound},
        {"null horizontal", R"({"horizontal":null,"vertical":{}})", Kind::valueNotFound},
        {"min as text", R"({"horizontal":{"min":"true"},"vertical":{}})", Kind::typeMismatch},
        {"related layer as number", R"({"horizontal":{},"vertical":{},"relativeTo":1})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<LayerConstraints>(cases);
}
