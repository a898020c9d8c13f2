/*
 * Checks how a path, meaning a closed flag and a list of corner radii, is read from JSON and how
 * one common radius is drawn from several paths. The required read takes the outer members when
 * their closed flag is readable and otherwise turns to the nested path. The lenient read must
 * agree with it wherever it gives a value, so its expected results are taken from the required
 * read and not written out again.
 */
#include "QuarvelKit/Models/Sketch/LayerPath.hpp"
#include "Platform/Json/Reader.hpp"
#include "Support/DecodingFailures.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using QuarvelKit::LayerPath;
using testsupport::decodingFailure;

namespace {

LayerPath path(bool isClosed, std::vector<double> radii) {
    // Starts with no points and adds one vertex for each radius, so an expected path can be
    // written as a flag and a list of numbers.
    LayerPath path{isClosed, {}};
    for (double radius : radii) {
        path.points.push_back({radius});
    }
    return path;
}

} // namespace

TEST(LayerPath, ReadsTheOuterMembersElseTheNestedPath) {
    struct Case {
        std::string json;
        LayerPath expected;
    };
    // The closed flag alone picks the source, and members of the two are not mixed. With a null
    // flag outside, the two outer points are ignored and the nested path gives none; with a flag
    // of 1 outside, the nested radius 9 is ignored. A flag of 2 is readable and means open. A
    // point without a radius, or with null, counts as 0, while a point that is no object or has a
    // text radius is dropped, so 4, "4", 8 becomes 4, 8.
    const Case cases[] = {
        {R"({"isClosed": 1, "points": [{"cornerRadius": 4}, {"cornerRadius": 4}]})", path(true, {4, 4})},
        {R"({"isClosed": false})", path(false, {})},
        {R"({"isClosed": 2, "points": [{"x": 1}]})", path(false, {0})},
        {R"({"path": {"isClosed": true, "points": [{}]}})", path(true, {0})},
        {R"({"isClosed": null, "points": [{}, {}], "path": {"isClosed": 1}})", path(true, {})},
        {R"({"isClosed": "yes", "path": {"isClosed": 0, "points": [{"cornerRadius": 2}]}})", path(false, {2})},
        {R"({"isClosed": 1, "points": [], "path": {"points": [{"cornerRadius": 9}]}})", path(true, {})},
        {R"({"isClosed": 1, "points": [{"cornerRadius": 4}, {"cornerRadius": "4"}, {"cornerRadius": 8}]})",
         path(true, {4, 8})},
        {R"({"isClosed": 1, "points": [{"cornerRadius": null}, 7, {"cornerRadius": 3}]})", path(true, {0, 3})},
        {R"({"isClosed": 1, "points": 3})", path(true, {})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::json::decodeText<LayerPath>(c.json), c.expected) << c.json;
    }
}

TEST(LayerPath, FailsWithoutAReadableClosedFlagOutsideOrInside) {
    const std::string cases[] = {
        R"({})", R"({"path": {}})", R"({"isClosed": "yes"})", R"({"path": 3})", R"({"path": {"isClosed": "yes"}})",
        R"([])",
    };
    for (const auto& json : cases) {
        EXPECT_TRUE(decodingFailure<LayerPath>(json)) << json;
    }
}

// Lenient lists of paths pass over what gives nothing without a thrown error; every other value reads as the
// required read does, or fails as it does.
TEST(LayerPath, ReadIfReadableGivesNothingForValuesOfNeitherFormOnly) {
    platform::json::Reader reader;
    // None of these values has a "path" member. That, together with the lack of a readable closed
    // flag, is what makes the lenient read give nothing.
    const std::string nothing[] = {R"({})", R"({"isClosed": "yes"})", R"([])", R"(3)", R"({"_class": "group"})"};
    for (const auto& json : nothing) {
        EXPECT_EQ(LayerPath::decodeIfReadable(reader.parse(json, {})), std::nullopt) << json;
    }
    const std::string read[] = {R"({"isClosed": 1, "points": [{"cornerRadius": 4}]})",
                                R"({"isClosed": "yes", "path": {"isClosed": 0, "points": [{"cornerRadius": 2}]}})"};
    for (const auto& json : read) {
        EXPECT_EQ(LayerPath::decodeIfReadable(reader.parse(json, {})), platform::json::decodeText<LayerPath>(json))
            << json;
    }
    // As soon as a "path" member is present, a value that cannot be read throws, even in the
    // lenient read. Callers that go through a list therefore still have to deal with errors.
    const std::string failing[] = {R"({"path": {}})", R"({"path": 3})", R"({"path": {"isClosed": "yes"}})"};
    for (const auto& json : failing) {
        EXPECT_THROW(LayerPath::decodeIfReadable(reader.parse(json, {})), platform::json::DecodingError) << json;
    }
}

TEST(LayerPath, CornerRadiusIsTheOneRadiusSharedByAllRoundedPoints) {
    struct Case {
        std::vector<LayerPath> paths;
        double expected;
    };
    // Only radii above zero count, so 4, 0, 4 gives 4 and -2, 5 gives 5. The radii that count must
    // agree across all the paths: 4 in one and 8 in another gives 0, while a path without points
    // has no say. The answer 0 thus stands both for "no rounding" and for "mixed rounding".
    const Case cases[] = {
        {{}, 0},
        {{path(true, {})}, 0},
        {{path(true, {4, 0, 4})}, 4},
        {{path(true, {4, 8})}, 0},
        {{path(true, {0, -2})}, 0},
        {{path(true, {-2, 5})}, 5},
        {{path(true, {4, 4}), path(false, {4})}, 4},
        {{path(true, {4}), path(true, {8})}, 0},
        {{path(true, {4}), path(true, {})}, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LayerPath::cornerRadius(c.paths), c.expected);
    }
}
