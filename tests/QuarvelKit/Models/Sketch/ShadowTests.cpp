/*
 * Decodes shadows from JSON text and checks the values, the inner or outer kind, the enabled flag
 * and the errors. The earlier tests join a few leading members to a shared body, which leaves out
 * the class and flags so that each case supplies them. The later ones start from a complete shadow
 * and change one member through shadowWith, then inspect the returned error.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Models/Sketch/Shadow.hpp"
#include "Support/DecodingFailures.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::json::decodeText;
using QuarvelKit::Shadow;

// This is the inside of an object without braces, so callers can put members in front of it.
const std::string body = R"("offsetX": 1, "offsetY": -2, "blurRadius": 4, "spread": 0.5,
    "color": {"red": 0, "green": 0, "blue": 0, "alpha": 0.25})";

// The members must not be empty, since a comma always follows them.
Shadow shadow(const std::string& members) {
    return decodeText<Shadow>("{" + members + ", " + body + "}");
}

TEST(ShadowTests, ReadsAllMembers) {
    auto value = shadow(R"("_class": "shadow", "isEnabled": 1)");
    EXPECT_EQ(value.kind, Shadow::Kind::outer);
    EXPECT_TRUE(value.isEnabled);
    EXPECT_EQ(value.x, 1);
    EXPECT_EQ(value.y, -2);
    EXPECT_EQ(value.blurRadius, 4);
    EXPECT_EQ(value.spread, 0.5);
    EXPECT_EQ(value.color.alpha, 0.25);
}

TEST(ShadowTests, DerivesTheKindFromClassAndFlag) {
    // Either source is enough to make a shadow inner: the innerShadow class wins over a false
    // flag, and a true flag wins over the plain class. A null flag counts as absent, leaving the
    // class to decide.
    const std::pair<const char*, Shadow::Kind> cases[] = {
        {R"("_class": "innerShadow", "isInnerShadow": false)", Shadow::Kind::inner},
        {R"("_class": "innerShadow")", Shadow::Kind::inner},
        {R"("_class": "shadow", "isInnerShadow": true)", Shadow::Kind::inner},
        {R"("_class": "shadow", "isInnerShadow": false)", Shadow::Kind::outer},
        {R"("_class": "shadow", "isInnerShadow": null)", Shadow::Kind::outer},
    };
    for (const auto& [members, kind] : cases) {
        EXPECT_EQ(shadow(std::string(members) + R"(, "isEnabled": 1)").kind, kind) << members;
    }
}

TEST(ShadowTests, ReadsTheEnabledFlag) {
    // The flag takes integers and booleans, but 2 reads as false, so nonzero does not mean
    // enabled.
    const std::pair<const char*, bool> cases[] = {{"0", false}, {"2", false}, {"1", true}, {"true", true}};
    for (const auto& [flag, isEnabled] : cases) {
        EXPECT_EQ(shadow(std::string(R"("_class": "shadow", "isEnabled": )") + flag).isEnabled, isEnabled) << flag;
    }
}

TEST(ShadowTests, RejectsMalformedShadows) {
    // In order: no class, an unknown class, no enabled flag, an integer inner flag, no spread and
    // no colour. The fourth shows that isInnerShadow accepts only a boolean, unlike isEnabled,
    // which takes 1.
    const std::string cases[] = {
        R"({"isEnabled": 1, )" + body + "}",
        R"({"_class": "blur", "isEnabled": 1, )" + body + "}",
        R"({"_class": "shadow", )" + body + "}",
        R"({"_class": "shadow", "isEnabled": 1, "isInnerShadow": 1, )" + body + "}",
        R"({"_class": "shadow", "isEnabled": 1, "offsetX": 1, "offsetY": 1, "blurRadius": 1,
            "color": {"red": 0, "green": 0, "blue": 0, "alpha": 1}})",
        R"({"_class": "shadow", "isEnabled": 1, "offsetX": 1, "offsetY": 1, "blurRadius": 1, "spread": 0})",
    };
    for (const auto& text : cases) {
        EXPECT_THROW(decodeText<Shadow>(text), platform::json::DecodingError) << text;
    }
}

// The shadow of the members above, one member replaced by the value, or left out when there is none.
std::string shadowWith(const std::string& key, std::optional<std::string> value) {
    static const testsupport::JsonMembers members = {
        {"_class", R"("shadow")"},  {"isEnabled", "1"},
        {"offsetX", "1"},           {"offsetY", "-2"},
        {"blurRadius", "4"},        {"spread", "0.5"},
        {"isInnerShadow", "false"}, {"color", R"({"red": 0, "green": 0, "blue": 0, "alpha": 0.25})"},
    };
    return testsupport::objectWith(members, key, value);
}

// Each member is found apart from the others: a missing one fails naming itself, a malformed one at its own path.
TEST(ShadowTests, FailuresNameTheMemberThatFailed) {
    using platform::json::DecodingError;
    // isInnerShadow is left out of this loop because a shadow without it is valid.
    for (std::string key : {"_class", "isEnabled", "offsetX", "offsetY", "blurRadius", "spread", "color"}) {
        auto missing = testsupport::decodingFailure<Shadow>(shadowWith(key, std::nullopt));
        ASSERT_TRUE(missing) << key;
        EXPECT_EQ(missing->kind(), DecodingError::Kind::keyNotFound) << key;
        EXPECT_EQ(missing->debugDescription(), "No value associated with key \"" + key + "\".");
        EXPECT_TRUE(missing->codingPath().empty()) << key;
    }
    // Here isInnerShadow joins the list: it may be absent, but a value of the wrong type still
    // fails.
    for (std::string key :
         {"_class", "isEnabled", "offsetX", "offsetY", "blurRadius", "spread", "color", "isInnerShadow"}) {
        // An array fits none of the members, whether string, number, flag or colour object, so one
        // value serves them all.
        auto malformed = testsupport::decodingFailure<Shadow>(shadowWith(key, "[]"));
        ASSERT_TRUE(malformed) << key;
        EXPECT_EQ(malformed->kind(), DecodingError::Kind::typeMismatch) << key;
        EXPECT_EQ(malformed->codingPath(), std::vector<std::string>{key});
    }
}

// The class decides first: a shadow of another class fails on it, whatever else is missing.
TEST(ShadowTests, TheClassIsReadFirst) {
    // Two other faults wait in this text: offsetX is a string and isEnabled is missing. Either
    // would give a different kind of error or path if it were read before the class.
    auto error = testsupport::decodingFailure<Shadow>(R"({"_class": "blur", "offsetX": "1"})");
    ASSERT_TRUE(error);
    // The class is a proper string with an unknown value, hence corrupted data and not a type
    // mismatch.
    EXPECT_EQ(error->kind(), platform::json::DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(error->codingPath(), std::vector<std::string>{"_class"});
}

} // namespace
