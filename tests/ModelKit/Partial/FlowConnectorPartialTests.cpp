/*
 * Checks the decoding of partial flow connectors, which read an identifier and a list of path
 * points. The two differ in strictness: an unreadable path leaves that field empty, whereas a
 * numeric identifier fails the whole decode.
 */
#include "ModelKit/Partial/FlowConnectorPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::Flow;
using ModelKit::Identifier;
using partialtesting::decode;

TEST(FlowConnectorPartial, AbsentNullAndUnreadKeysLeaveBothFieldsEmpty) {
    for (const auto* input :
         {"{}", R"({"_id":null,"lineTrajectory":null})", R"({"type":1,"color":"red","start":2,"end":[],"label":3})"}) {
        auto connector = decode<Flow::Connector::Partial>(input);
        EXPECT_FALSE(connector.identifier() || connector.pathPoints()) << input;
    }
}

// One bad point discards the whole path: a good point followed by {"x":3} gives no path, not a
// path of one point.
TEST(FlowConnectorPartial, ThePathIsReadWholeOrNotAtAll) {
    struct Case {
        const char* trajectory;
        // Zero means a path that is present but has no points; nullopt means that no path was
        // decoded.
        std::optional<std::size_t> count;
    };
    const Case cases[] = {
        {"[]", 0},
        {R"([{"x":1,"y":2},{"x":3.5,"y":-4}])", 2},
        {R"("a path")", std::nullopt},
        {R"([{"x":1,"y":2},{"x":3}])", std::nullopt},
        {R"([{"x":1,"y":2},5])", std::nullopt},
    };
    for (const auto& testCase : cases) {
        auto connector = decode<Flow::Connector::Partial>(std::string(R"({"_id":"c1","lineTrajectory":)") +
                                                          testCase.trajectory + "}");
        EXPECT_EQ(connector.identifier(), Identifier("c1"));
        // Compares presence first, so that the size is read only when a path really exists.
        ASSERT_EQ(connector.pathPoints().has_value(), testCase.count.has_value()) << testCase.trajectory;
        if (testCase.count) {
            EXPECT_EQ(connector.pathPoints()->size(), *testCase.count) << testCase.trajectory;
        }
    }
    // Different values for x and y, one fractional and one negative, would expose swapped or
    // truncated coordinates.
    auto connector = decode<Flow::Connector::Partial>(R"({"lineTrajectory":[{"x":3.5,"y":-4}]})");
    EXPECT_EQ(connector.pathPoints()->front().x, 3.5);
    EXPECT_EQ(connector.pathPoints()->front().y, -4);
}

// The path here is valid, so the error can only come from the identifier.
TEST(FlowConnectorPartial, ANumericIdentifierFails) {
    const partialtesting::FailureCase cases[] = {{R"({"_id":5,"lineTrajectory":[]})", "_id"}, {"[]", ""}};
    partialtesting::expectFailures<Flow::Connector::Partial>(cases);
}
