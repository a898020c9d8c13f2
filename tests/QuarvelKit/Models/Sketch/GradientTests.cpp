/*
 * Decodes gradients from JSON and checks which members are required and which are tolerated. The
 * end points, the stops list and elipseLength must be present and well formed, while an unknown
 * gradient kind or a single bad stop is passed over. The last test also checks that a failure
 * identifies the member that caused it.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Models/Sketch/Gradient.hpp"
#include "Support/DecodingFailures.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::json::decodeText;
using QuarvelKit::Gradient;

const std::string stop = R"({"position": 0.25, "color": {"red": 1, "green": 0, "blue": 0, "alpha": 1}})";

// The start point is inserted as raw JSON, so a textual point has to bring its own quotes. Passing
// other members replaces the default elipseLength, which lets a test leave it out or malform it.
std::string gradient(const std::string& from, const std::string& members = R"("elipseLength": 0.5)") {
    return R"({"gradientType": 0, "from": )" + from + R"(, "to": "{1, 0.75}", "stops": [)" + stop + "], " + members +
           "}";
}

TEST(GradientTests, ReadsAllMembers) {
    auto value = decodeText<Gradient>(gradient(R"("{0.5, 0}")"));
    EXPECT_EQ(value.kind, Gradient::Kind::linear);
    EXPECT_EQ(value.from, (platform::Point{0.5, 0}));
    EXPECT_EQ(value.to, (platform::Point{1, 0.75}));
    ASSERT_EQ(value.stops.size(), 1u);
    EXPECT_EQ(value.stops[0].position, 0.25);
    EXPECT_EQ(value.stops[0].color.red, 1);
    // The aspect ratio comes from the member spelled "elipseLength"; the rejection cases show that
    // "aspect" does not replace it.
    EXPECT_EQ(value.aspectRatio, 0.5);
}

// The text form is accepted with or without a space after the comma.
TEST(GradientTests, ReadsEndPointsAsTextOrAsObjects) {
    for (auto from : {R"("{0.5, 0}")", R"({"x": 0.5, "y": 0})", R"("{0.5,0}")"}) {
        EXPECT_EQ(decodeText<Gradient>(gradient(from)).from, (platform::Point{0.5, 0})) << from;
    }
}

TEST(GradientTests, RejectsEndPointsThatAreNeitherTextNorPoints) {
    for (auto from : {"5", "null", R"({"x": 0.5})", "[0.5, 0]"}) {
        EXPECT_THROW(decodeText<Gradient>(gradient(from)), platform::json::DecodingError) << from;
    }
}

// In order: elipseLength missing, elipseLength as text, stops missing, stops as an object, and the
// end point "to" missing.
TEST(GradientTests, RejectsMissingRequiredMembers) {
    const std::string cases[] = {
        gradient(R"("{0, 0}")", R"("aspect": 1)"),
        gradient(R"("{0, 0}")", R"("elipseLength": "1")"),
        R"({"from": "{0, 0}", "to": "{1, 1}", "elipseLength": 1})",
        R"({"from": "{0, 0}", "to": "{1, 1}", "elipseLength": 1, "stops": {}})",
        R"({"from": "{0, 0}", "stops": [], "elipseLength": 1})",
    };
    for (const auto& text : cases) {
        EXPECT_THROW(decodeText<Gradient>(text), platform::json::DecodingError) << text;
    }
}

// An unknown number, text or null gives an empty kind and leaves the rest of the gradient
// readable.
TEST(GradientTests, KindIsLenient) {
    const std::pair<const char*, std::optional<Gradient::Kind>> cases[] = {
        {"2", Gradient::Kind::angular}, {"3", std::nullopt}, {"\"1\"", std::nullopt}, {"null", std::nullopt}};
    for (const auto& [kind, expected] : cases) {
        auto text = std::string(R"({"from": "{0, 0}", "to": "{1, 1}", "stops": [], "elipseLength": 1, )") +
                    R"("gradientType": )" + kind + "}";
        EXPECT_EQ(decodeText<Gradient>(text).kind, expected) << kind;
    }
}

// The stop without a colour and the bare number are skipped, so four elements leave the ones at
// positions 0 and 1, in that order.
TEST(GradientTests, PassesOverStopsThatFailAndKeepsTheOrder) {
    auto text = R"({"from": "{0, 0}", "to": "{1, 1}", "elipseLength": 1, "stops": [
        {"position": 0, "color": {"red": 0, "green": 0, "blue": 0, "alpha": 1}},
        {"position": 0.5},
        7,
        {"position": 1, "color": {"red": 1, "green": 1, "blue": 1, "alpha": 1}}]})";
    auto value = decodeText<Gradient>(text);
    ASSERT_EQ(value.stops.size(), 2u);
    EXPECT_EQ(value.stops[0].position, 0);
    EXPECT_EQ(value.stops[1].position, 1);
}

// Each required member is found apart from the others: a missing one fails naming itself, a malformed one at its
// own path.
TEST(GradientTests, FailuresNameTheMemberThatFailed) {
    using platform::json::DecodingError;
    // Each required member is paired with a valid value, so that changing one member leaves a
    // single cause of failure.
    const std::pair<const char*, const char*> members[] = {
        {"stops", "[]"}, {"from", R"("{0, 0}")"}, {"to", R"("{1, 1}")"}, {"elipseLength", "1"}};
    for (const auto& [key, _] : members) {
        // For "from", the first text becomes {"stops": [], "to": "{1, 1}", "elipseLength": 1}, and
        // the second has all four members with "from": true. A boolean suits none of the four
        // types.
        std::string missing = "{", malformed = "{";
        for (const auto& [name, value] : members) {
            auto separator = malformed.size() > 1 ? ", " : "";
            // This compares pointers, not characters. It works because both loops read the same
            // array, so equal entries hold the same pointer; keys taken from another source would
            // need a text comparison.
            malformed += separator + ("\"" + std::string(name) + "\": ") + (name == key ? "true" : value);
            if (name != key) {
                // The comma depends on this text's own length, since the member left out may be
                // the first one.
                missing += (missing.size() > 1 ? ", " : "") + ("\"" + std::string(name) + "\": ") + value;
            }
        }
        auto notFound = testsupport::decodingFailure<Gradient>(missing + "}");
        ASSERT_TRUE(notFound) << key;
        EXPECT_EQ(notFound->kind(), DecodingError::Kind::keyNotFound) << key;
        EXPECT_EQ(notFound->debugDescription(), "No value associated with key \"" + std::string(key) + "\".");
        auto mismatch = testsupport::decodingFailure<Gradient>(malformed + "}");
        ASSERT_TRUE(mismatch) << key;
        EXPECT_EQ(mismatch->kind(), DecodingError::Kind::typeMismatch) << key;
        // The path holds just the member's key, so the mismatch is reported at the member and not
        // at the gradient around it.
        EXPECT_EQ(mismatch->codingPath(), std::vector<std::string>{key});
    }
}

} // namespace
