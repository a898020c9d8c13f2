/*
 * Checks the decoding of a blur: the enabled flag and the radius are required, while the kind is
 * optional. Besides the values read, the tests fix the error's kind, coding path and wording, so a
 * change in how members are read shows up here.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Models/Sketch/Blur.hpp"
#include "Support/DecodingFailures.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::json::decodeText;
using QuarvelKit::Blur;

TEST(BlurTests, ReadsEnabledRadiusAndKind) {
    struct Case {
        const char* text;
        bool isEnabled;
        double radius;
        std::optional<Blur::Kind> kind;
    };
    // Flags may be numbers or booleans, and 2 counts as off. The disabled blurs have no kind,
    // whether the type is absent, out of range or text, and none of these makes the decoding fail.
    const Case cases[] = {
        {R"({"isEnabled": 1, "radius": 4, "type": 3})", true, 4, Blur::Kind::background},
        {R"({"isEnabled": true, "radius": 4.5, "type": 1})", true, 4.5, Blur::Kind::motion},
        {R"({"isEnabled": 0, "radius": 2})", false, 2, std::nullopt},
        {R"({"isEnabled": 2, "radius": 2, "type": 4})", false, 2, std::nullopt},
        {R"({"isEnabled": false, "radius": 2, "type": "0"})", false, 2, std::nullopt},
    };
    for (const auto& test : cases) {
        auto blur = decodeText<Blur>(test.text);
        EXPECT_EQ(blur.isEnabled, test.isEnabled) << test.text;
        EXPECT_EQ(blur.radius, test.radius) << test.text;
        EXPECT_EQ(blur.kind, test.kind) << test.text;
    }
}

TEST(BlurTests, RejectsMissingOrMalformedRequiredMembers) {
    for (auto text : {R"({"isEnabled": 1})", R"({"radius": 2})", R"({"isEnabled": 1, "radius": "2"})",
                      R"({"isEnabled": "yes", "radius": 2})"}) {
        EXPECT_THROW(decodeText<Blur>(text), platform::json::DecodingError) << text;
    }
}

// A missing key leaves the coding path empty and is named only in the description, because the
// path leads to the object that lacks it. A value of the wrong type has its own key in the path.
TEST(BlurTests, FailuresNameTheKeyThatFailed) {
    using platform::json::DecodingError;
    struct Case {
        const char* text;
        DecodingError::Kind kind;
        std::vector<std::string> path;
        std::string description;
    };
    // In the last case both members are wrong and the error names isEnabled, so the flag must be
    // read before the radius.
    const Case cases[] = {
        {R"({"radius": 2})", DecodingError::Kind::keyNotFound, {}, "No value associated with key \"isEnabled\"."},
        {R"({"isEnabled": 1})", DecodingError::Kind::keyNotFound, {}, "No value associated with key \"radius\"."},
        {R"({"isEnabled": 1, "radius": "2"})",
         DecodingError::Kind::typeMismatch,
         {"radius"},
         "Expected to decode Double but found a string instead."},
        {R"({"isEnabled": "1", "radius": "2"})",
         DecodingError::Kind::typeMismatch,
         {"isEnabled"},
         "Expected to decode Bool but found a string instead."},
    };
    for (const auto& test : cases) {
        auto error = testsupport::decodingFailure<Blur>(test.text);
        // The checks below dereference the error, so the test has to stop if decoding unexpectedly
        // succeeded.
        ASSERT_TRUE(error) << test.text;
        EXPECT_EQ(error->kind(), test.kind) << test.text;
        EXPECT_EQ(error->codingPath(), test.path) << test.text;
        EXPECT_EQ(error->debugDescription(), test.description) << test.text;
    }
}

} // namespace
