/*
 * Decodes a layout grid from JSON text and checks the values read, the inputs refused and the
 * error each refusal gives. Two fixed texts cover the good reads, while gridWith builds variants
 * that differ from a valid grid in one member. Those variants go either to decodeText, when a
 * value is expected, or to decodingFailure, which hands back the error to inspect.
 */
#include "QuarvelKit/Models/Sketch/Layout.hpp"
#include "Support/DecodingFailures.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using QuarvelKit::Layout;
using testsupport::decodingFailure;

namespace {

constexpr auto integerFlags = R"({"isEnabled": 1, "drawVertical": 1, "numberOfColumns": 12, "columnWidth": 60,
    "gutterWidth": 20, "guttersOutside": 0, "totalWidth": 940, "drawHorizontal": 0, "gutterHeight": 24,
    "rowHeightMultiplication": 3, "horizontalOffset": 10})";

constexpr auto booleanFlags = R"({"isEnabled": true, "drawVertical": true, "numberOfColumns": 12, "columnWidth": 60,
    "gutterWidth": 20, "guttersOutside": false, "totalWidth": 940, "drawHorizontal": false, "gutterHeight": 24,
    "rowHeightMultiplication": 3, "horizontalOffset": 10})";

// The grid with integer flags, one member replaced by the value, or left out when there is none.
std::string gridWith(const std::string& key, std::optional<std::string> value) {
    // The values are raw JSON text, so a string needs its own quotes: 12 is a number, while
    // "\"12\"" is a string.
    static const testsupport::JsonMembers members = {
        {"isEnabled", "1"},         {"drawVertical", "1"},
        {"numberOfColumns", "12"},  {"columnWidth", "60"},
        {"gutterWidth", "20"},      {"guttersOutside", "0"},
        {"totalWidth", "940"},      {"drawHorizontal", "0"},
        {"gutterHeight", "24"},     {"rowHeightMultiplication", "3"},
        {"horizontalOffset", "10"},
    };
    return testsupport::objectWith(members, key, value);
}

} // namespace

TEST(Layout, ReadsEveryKeyWithFlagsAsIntegersOrBooleans) {
    const Layout expected{true, true, 12, 60, 20, false, 940, false, 24, 3, 10};
    EXPECT_EQ(platform::json::decodeText<Layout>(integerFlags), expected);
    EXPECT_EQ(platform::json::decodeText<Layout>(booleanFlags), expected);
    // Only 1 turns an integer flag on. 2 reads as false and is not an error, although the grid's
    // usual value for this key is 1.
    EXPECT_FALSE(platform::json::decodeText<Layout>(gridWith("drawVertical", "2")).drawsColumns);
    EXPECT_TRUE(platform::json::decodeText<Layout>(gridWith("guttersOutside", "1")).hasOutsideGutters);
}

TEST(Layout, FailsOnAnyMissingNullOrMalformedKey) {
    // A column count must be whole, so 12.5 fails just as a string does. Null is refused like a
    // missing key, and no key falls back to a default.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"numberOfColumns", "\"12\""}, {"numberOfColumns", "12.5"},
        {"guttersOutside", "null"},    {"isEnabled", "\"yes\""},
        {"columnWidth", "null"},       {"isEnabled", std::nullopt},
        {"totalWidth", std::nullopt},  {"horizontalOffset", std::nullopt},
    };
    for (const auto& [key, value] : cases) {
        EXPECT_TRUE(decodingFailure<Layout>(gridWith(key, value))) << key << " " << value.value_or("missing");
    }
    EXPECT_TRUE(decodingFailure<Layout>("[]"));
}

// Each key is found apart from the others: a missing one fails naming itself, a malformed one fails at its own path.
TEST(Layout, FailuresNameTheKeyThatFailed) {
    using platform::json::DecodingError;
    const char* keys[] = {
        "isEnabled",       "drawVertical", "numberOfColumns", "columnWidth",  "gutterWidth",
        "guttersOutside",  "totalWidth",   "drawHorizontal",  "gutterHeight", "rowHeightMultiplication",
        "horizontalOffset"};
    for (std::string key : keys) {
        auto missing = decodingFailure<Layout>(gridWith(key, std::nullopt));
        // The assertion stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(missing) << key;
        EXPECT_EQ(missing->kind(), DecodingError::Kind::keyNotFound) << key;
        EXPECT_EQ(missing->debugDescription(), "No value associated with key \"" + key + "\".");
        // A missing key has no place of its own, so the path stays at the enclosing object and the
        // description carries the name.
        EXPECT_TRUE(missing->codingPath().empty()) << key;

        // A quoted 1 is neither a number nor a flag, so this one value is malformed for every key
        // in the list.
        auto malformed = decodingFailure<Layout>(gridWith(key, "\"1\""));
        ASSERT_TRUE(malformed) << key;
        EXPECT_EQ(malformed->kind(), DecodingError::Kind::typeMismatch) << key;
        EXPECT_EQ(malformed->codingPath(), std::vector<std::string>{key});
    }
}

TEST(Layout, TheFirstOfARepeatedKeyCounts) {
    // The value smuggles in a second member, giving "columnWidth": 60, "columnWidth": "wide". Were
    // the later one read, decoding would fail on the string instead of returning 60.
    auto json = gridWith("columnWidth", "60, \"columnWidth\": \"wide\"");
    EXPECT_EQ(platform::json::decodeText<Layout>(json).columnWidth, 60);
}
