/*
 * Checks connectors between two flow nodes, in both directions between JSON and objects. Three
 * treatments of bad input are told apart: lenient keys such as the line type are dropped, an
 * unusable path is discarded as a whole, and faults in the other keys tested fail the decode with
 * a specific error kind. Unlike the annotation types, a connector also writes its identifier, so
 * most texts come back unchanged. Identifiers that are local are the exception and are left out.
 */
#include "ModelKit/Collaboration/FlowConnector.hpp"
#include "ModelKit/DesignModelTesting.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::Flow;
using ModelKit::Identifier;
using platform::json::DecodingError;
using platform::json::encodeToText;
using Connector = Flow::Connector;

namespace {

// The two ends use different nodes, coordinates and dot indexes, so an exchange of start and end
// would be visible in the output.
constexpr const char* start = R"({"node":"n1","nodePosition":{"x":1,"y":2,"dotIndex":0}})";
constexpr const char* end = R"({"node":"n2","nodePosition":{"x":3,"y":4,"dotIndex":1}})";

// The fixed keys are in the order the encoder writes them, with the members last. The result can
// therefore serve both as input and as expected output, provided the members begin with a comma.
std::string connectorWith(const std::string& members) {
    return std::string(R"({"_id":"c1","start":)") + start + R"(,"end":)" + end + members + "}";
}

} // namespace

TEST(FlowConnector, RoundTrips) {
    // A row with a third string expects that text as output; the rows without one expect their
    // input back. In the last row the line type, side and style hold unknown texts, and each
    // disappears without affecting the keys around it.
    const designmodel::RoundTripCase cases[] = {
        {"every key",
         R"({"_id":"c1","type":"dashed-line","color":{"r":1,"g":2,"b":3,"a":1},)"
         R"("start":{"node":"n1","nodePosition":{"x":1,"y":2,"side":"top","dotIndex":0},"style":"arrow",)"
         R"("layerSourceId":"l1"},"end":{"node":"n2","nodePosition":{"x":3.5,"y":4,"side":"left","dotIndex":2},)"
         R"("style":"point"},"label":{"text":"Tap","position":{"percentage":0.25},"width":40},)"
         R"("lineTrajectory":[{"x":1,"y":2},{"x":3.5,"y":-4}]})"},
        {"required keys only", R"({"_id":"c1","start":{"node":"n1","nodePosition":{"x":1,"y":2,"dotIndex":0}},)"
                               R"("end":{"node":"n2","nodePosition":{"x":3,"y":4,"dotIndex":1}}})"},
        {"unknown texts of lenient keys are dropped",
         R"({"_id":"c1","type":"wavy-line","start":{"node":"n1","nodePosition":{"x":1,"y":2,"side":"middle",)"
         R"("dotIndex":0},"style":"circle"},"end":{"node":"n2","nodePosition":{"x":3,"y":4,"dotIndex":1}}})",
         R"({"_id":"c1","start":{"node":"n1","nodePosition":{"x":1,"y":2,"dotIndex":0}},)"
         R"("end":{"node":"n2","nodePosition":{"x":3,"y":4,"dotIndex":1}}})"},
    };
    designmodel::expectRoundTrips<Connector>(cases);
}

TEST(FlowConnector, UnreadablePathPointsAreUnsetAndNotWritten) {
    // One bad element discards the whole path, so `[{"x":1,"y":2},{"x":3}]` does not leave a path
    // of one point. The last two rows are valid JSON numbers outside the range of a double: 1e400
    // by far, and -1.7976931348623159e308 just past the largest finite magnitude, about
    // 1.7976931348623157e308.
    const char* members[] = {
        "",
        R"(,"lineTrajectory":null)",
        R"(,"lineTrajectory":"1,2")",
        R"(,"lineTrajectory":{"x":1,"y":2})",
        R"(,"lineTrajectory":[{"x":1,"y":2},{"x":3}])",
        R"(,"lineTrajectory":[{"x":1,"y":"2"}])",
        R"(,"lineTrajectory":[[1,2]])",
        R"(,"lineTrajectory":[{"x":1,"y":2},{"x":1e400,"y":2}])",
        R"(,"lineTrajectory":[{"x":1,"y":-1.7976931348623159e308}])",
    };
    // Absent, null and unreadable paths must all encode to this same text, which has no
    // `lineTrajectory` key.
    const auto expected = connectorWith("");
    for (const auto* member : members) {
        auto connector = designmodel::decode<Connector>(connectorWith(member));
        EXPECT_FALSE(connector->pathPoints) << member;
        EXPECT_EQ(encodeToText(connector), expected) << member;
    }
}

TEST(FlowConnector, EmptyPathPointsAreWrittenAsAnEmptyArray) {
    auto connector = designmodel::decode<Connector>(connectorWith(R"(,"lineTrajectory":[])"));
    // An empty path is a set value, distinct from an unset one, and the difference has to survive
    // encoding. The assertion also guards the dereference that follows.
    ASSERT_TRUE(connector->pathPoints);
    EXPECT_TRUE(connector->pathPoints->empty());
    EXPECT_EQ(encodeToText(connector), connectorWith(R"(,"lineTrajectory":[])"));
}

TEST(FlowConnector, RejectsMissingOrUnreadableKeys) {
    using Kind = DecodingError::Kind;
    // The texts are held in named strings because the table stores bare pointers from `c_str()`.
    // Passing temporaries there would leave those pointers dangling before the table is used.
    const auto noEnd = std::string(R"({"_id":"c1","start":)") + start + "}";
    const auto labelAtNumber = connectorWith(R"(,"label":{"text":"Tap","position":0.5})");
    const auto labelWithoutPercentage = connectorWith(R"(,"label":{"text":"Tap","position":{}})");
    const auto labelWithoutText = connectorWith(R"(,"label":{"position":{"percentage":0.5}})");
    const auto labelWidthText = connectorWith(R"(,"label":{"text":"Tap","position":{"percentage":0.5},"width":"9"})");
    const auto colorText = connectorWith(R"(,"color":"red")");
    // Optional parts are strict once present: a label needs its text and an object holding a
    // percentage, so a bare 0.5 is a typeMismatch and an empty object a keyNotFound. Within a node
    // position, coordinates and dot index are required, though the side is not, as the
    // required-keys round trip shows.
    const testsupport::DecodingFailureCase cases[] = {
        {"no end", noEnd.c_str(), Kind::keyNotFound},
        {"label position a bare number", labelAtNumber.c_str(), Kind::typeMismatch},
        {"label position without percentage", labelWithoutPercentage.c_str(), Kind::keyNotFound},
        {"label without text", labelWithoutText.c_str(), Kind::keyNotFound},
        {"label width not a number", labelWidthText.c_str(), Kind::typeMismatch},
        {"colour not an object", colorText.c_str(), Kind::typeMismatch},
        {"no identifier",
         R"({"start":{"node":"n1","nodePosition":{"x":1,"y":2,"dotIndex":0}},)"
         R"("end":{"node":"n2","nodePosition":{"x":3,"y":4,"dotIndex":1}}})",
         Kind::keyNotFound},
        {"point without node",
         R"({"_id":"c1","start":{"nodePosition":{"x":1,"y":2,"dotIndex":0}},)"
         R"("end":{"node":"n2","nodePosition":{"x":3,"y":4,"dotIndex":1}}})",
         Kind::keyNotFound},
        {"node position not an object",
         R"({"_id":"c1","start":{"node":"n1","nodePosition":[1,2]},)"
         R"("end":{"node":"n2","nodePosition":{"x":3,"y":4,"dotIndex":1}}})",
         Kind::typeMismatch},
        {"node position without dot index",
         R"({"_id":"c1","start":{"node":"n1","nodePosition":{"x":1,"y":2}},)"
         R"("end":{"node":"n2","nodePosition":{"x":3,"y":4,"dotIndex":1}}})",
         Kind::keyNotFound},
        {"node position without y",
         R"({"_id":"c1","start":{"node":"n1","nodePosition":{"x":1,"dotIndex":0}},)"
         R"("end":{"node":"n2","nodePosition":{"x":3,"y":4,"dotIndex":1}}})",
         Kind::keyNotFound},
        {"layer source not a string",
         R"({"_id":"c1","start":{"node":"n1","nodePosition":{"x":1,"y":2,"dotIndex":0},"layerSourceId":7},)"
         R"("end":{"node":"n2","nodePosition":{"x":3,"y":4,"dotIndex":1}}})",
         Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Connector>(cases);
}

TEST(FlowConnector, LocalIdentifiersAreLeftOut) {
    // One position object serves both ends, and each end writes its own full copy of it. Its unset
    // side is omitted, but the dot index 0 is a real value and is written.
    auto position = Connector::Point::NodePosition::make({1, 2}, std::nullopt, 0);
    // The start has local node and layer identifiers and loses both keys, while the end keeps `n2`
    // and `l2`. The label's centre ratio comes out as a percentage of 0.5, a fraction and not 50.
    auto connector = Connector::make(
        {.identifier = Identifier::local(),
         .kind = Connector::Kind::solid,
         .startPoint = Connector::Point::make(Identifier::local(), position, std::nullopt, Identifier::local()),
         .endPoint = Connector::Point::make(Identifier("n2"), position, std::nullopt, Identifier("l2")),
         .label = Connector::Label::make("Next", Connector::Label::centerPositionRatio, std::nullopt)});
    EXPECT_EQ(encodeToText(connector),
              R"({"type":"solid-line","start":{"nodePosition":{"x":1,"y":2,"dotIndex":0}},)"
              R"("end":{"node":"n2","nodePosition":{"x":1,"y":2,"dotIndex":0},"layerSourceId":"l2"},)"
              R"("label":{"text":"Next","position":{"percentage":0.5}}})");
}
