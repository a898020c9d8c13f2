/*
 * Checks how a flow's placeholder node is read from JSON and written back. Rows of input text go
 * through shared table helpers: a round-trip row gives a second text when the output differs from
 * the input, and a failure row gives the expected kind of decoding error.
 */
#include "ModelKit/Collaboration/FlowPlaceholderNode.hpp"
#include "ModelKit/DesignModelTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::Flow;
using platform::json::DecodingError;

TEST(FlowPlaceholderNode, RoundTrips) {
    // Output has a fixed key order, the node's own keys before the shared ones, so the second
    // row's expected text is reordered as well as given an empty text.
    const designmodel::RoundTripCase cases[] = {
        {"every key", R"({"placeholderType":"mobile","text":"Sign in","width":375,"height":812,"template":"form",)"
                      R"("_id":"n1","type":"PlaceholderNode","position":{"x":1,"y":2}})"},
        {"no text is empty", R"({"_id":"n1","type":"PlaceholderNode","position":{"x":1,"y":2},"width":3,"height":4})",
         R"({"text":"","width":3,"height":4,"_id":"n1","type":"PlaceholderNode","position":{"x":1,"y":2}})"},
        {"unknown kind and template are dropped",
         R"({"placeholderType":"watch","text":"A","width":3,"height":4,"template":"chart","_id":"n1",)"
         R"("position":{"x":1,"y":2}})",
         R"({"text":"A","width":3,"height":4,"_id":"n1","position":{"x":1,"y":2}})"},
    };
    designmodel::expectRoundTrips<Flow::PlaceholderNode>(cases);
}

// Absent text becomes empty, but text of another type is still an error, so 5 does not fall back
// to the default.
TEST(FlowPlaceholderNode, RejectsMissingSizeOrUnreadableText) {
    using Kind = DecodingError::Kind;
    const testsupport::DecodingFailureCase cases[] = {
        {"no width", R"({"_id":"n1","position":{"x":1,"y":2},"height":4})", Kind::keyNotFound},
        {"text not a string", R"({"_id":"n1","position":{"x":1,"y":2},"width":3,"height":4,"text":5})",
         Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Flow::PlaceholderNode>(cases);
}
