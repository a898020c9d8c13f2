/*
 * Checks how a flow's shape node is read from JSON and written back, with one table of round trips
 * and one of inputs that must fail. Together they separate the keys that have a fallback, the
 * shape kind and the flexible height, from those whose absence is an error.
 */
#include "ModelKit/Collaboration/FlowShapeNode.hpp"
#include "ModelKit/DesignModelTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::Flow;
using platform::json::DecodingError;

TEST(FlowShapeNode, RoundTrips) {
    // A missing flexible height is written out as an explicit false, so the output can have a key
    // the input lacked. An unknown kind such as "hexagon" goes the other way: the node is still
    // read, but "shapeType" is gone from the output.
    const designmodel::RoundTripCase cases[] = {
        {"every key", R"({"shapeType":"diamond","text":"Choice","width":80,"height":40.5,)"
                      R"("color":{"r":1,"g":2,"b":3,"a":0.5},"flexibleHeight":true,"_id":"n1","type":"ShapeNode",)"
                      R"("position":{"x":1,"y":2}})"},
        {"no flexible height is false",
         R"({"_id":"n1","type":"ShapeNode","position":{"x":1,"y":2},"text":"A","width":8,"height":4,)"
         R"("color":{"r":1,"g":2,"b":3,"a":1}})",
         R"({"text":"A","width":8,"height":4,"color":{"r":1,"g":2,"b":3,"a":1},"flexibleHeight":false,)"
         R"("_id":"n1","type":"ShapeNode","position":{"x":1,"y":2}})"},
        {"unknown shape kind is dropped",
         R"({"shapeType":"hexagon","text":"A","width":8,"height":4,"color":{"r":1,"g":2,"b":3,"a":1},)"
         R"("flexibleHeight":false,"_id":"n1","type":"ShapeNode","position":{"x":1,"y":2}})",
         R"({"text":"A","width":8,"height":4,"color":{"r":1,"g":2,"b":3,"a":1},"flexibleHeight":false,)"
         R"("_id":"n1","type":"ShapeNode","position":{"x":1,"y":2}})"},
    };
    designmodel::expectRoundTrips<Flow::ShapeNode>(cases);
}

TEST(FlowShapeNode, RejectsMissingOrUnreadableKeys) {
    using Kind = DecodingError::Kind;
    // Text is required here, unlike in a placeholder node, where it defaults to empty. The
    // flexible height may be absent, but a number is not converted: 1 is a typeMismatch, not true.
    const testsupport::DecodingFailureCase cases[] = {
        {"no height", R"({"_id":"n1","position":{"x":1,"y":2},"text":"A","width":8,"color":{"r":1,"g":2,"b":3,"a":1}})",
         Kind::keyNotFound},
        {"no colour", R"({"_id":"n1","position":{"x":1,"y":2},"text":"A","width":8,"height":4})", Kind::keyNotFound},
        {"no text", R"({"_id":"n1","position":{"x":1,"y":2},"width":8,"height":4,"color":{"r":1,"g":2,"b":3,"a":1}})",
         Kind::keyNotFound},
        {"flexible height not a Boolean",
         R"({"_id":"n1","position":{"x":1,"y":2},"text":"A","width":8,"height":4,"color":{"r":1,"g":2,"b":3,"a":1},)"
         R"("flexibleHeight":1})",
         Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Flow::ShapeNode>(cases);
}
