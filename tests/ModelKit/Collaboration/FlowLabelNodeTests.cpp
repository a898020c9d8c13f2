/*
 * Checks that label nodes keep their text and optional width through decoding and encoding,
 * together with the identifier, type and position common to flow nodes.
 */
#include "ModelKit/Collaboration/FlowLabelNode.hpp"
#include "ModelKit/DesignModelTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::Flow;
using platform::json::DecodingError;

TEST(FlowLabelNode, RoundTrips) {
    // The output puts text and width ahead of the common node keys, whatever the input order, as
    // the last row shows. Empty text is still written, while a null width is dropped.
    const designmodel::RoundTripCase cases[] = {
        {"with width", R"({"text":"Start","width":120,"_id":"n1","type":"TextLabelNode","position":{"x":1,"y":2}})"},
        {"without width", R"({"text":"","_id":"n1","type":"TextLabelNode","position":{"x":1,"y":2}})"},
        {"null width", R"({"_id":"n1","type":"TextLabelNode","position":{"x":1,"y":2},"text":"A","width":null})",
         R"({"text":"A","_id":"n1","type":"TextLabelNode","position":{"x":1,"y":2}})"},
    };
    designmodel::expectRoundTrips<Flow::LabelNode>(cases);
}

TEST(FlowLabelNode, RejectsMissingTextOrUnreadableWidth) {
    using Kind = DecodingError::Kind;
    // Width may be absent or null but not of another type. The last two rows omit `type`, so
    // neither failure depends on it.
    const testsupport::DecodingFailureCase cases[] = {
        {"no text", R"({"_id":"n1","type":"TextLabelNode","position":{"x":1,"y":2}})", Kind::keyNotFound},
        {"width not a number", R"({"_id":"n1","position":{"x":1,"y":2},"text":"A","width":"wide"})",
         Kind::typeMismatch},
        {"no position", R"({"_id":"n1","text":"A"})", Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<Flow::LabelNode>(cases);
}
