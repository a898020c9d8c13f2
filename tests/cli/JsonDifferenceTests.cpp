/*
 * Checks the JSON comparison through its public function, matching the rendered descriptions
 * exactly, so a change to the wording or path format fails here too. A table covers differences
 * found in the parsed trees; separate tests cover the limit and the fallback to bytes.
 */
#include "cli/JsonDifference.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Renders the differences as strings, so that a failed expectation prints readable text and one
// comparison checks path, both values and order.
std::vector<std::string> descriptions(const cli::JsonComparison& comparison) {
    std::vector<std::string> result;
    for (const auto& difference : comparison.differences) {
        result.push_back(difference.description());
    }
    return result;
}

TEST(JsonDifference, NamesEachDifferingPlaceByItsPathWithBothTexts) {
    struct Case {
        const char* name;
        const char* expected;
        const char* actual;
        std::vector<std::string> differences;
    };
    // Each row stays within the default limit of 5, which lets the loop expect the count to equal
    // the number of listed differences.
    const Case cases[] = {
        {"equal", R"({"a":[1,2]})", R"({"a":[1,2]})", {}},
        {"one rounding step",
         R"({"screens":[{},{"rect":{"x":0,"width":228}}]})",
         R"({"screens":[{},{"rect":{"x":0,"width":227.99999999999997}}]})",
         {"screens[1].rect.width: expected 228, got 227.99999999999997"}},
        {"number written apart", R"({"a":1})", R"({"a":1.0})", {"a: expected 1, got 1.0"}},
        {"member left out and added",
         R"({"a":1,"b":"x"})",
         R"({"a":1,"c":null})",
         {"b: expected \"x\", got (absent)", "c: expected (absent), got null"}},
        {"members reordered",
         R"({"a":1,"b":2})",
         R"({"b":2,"a":1})",
         {"(root) (member order): expected {a,b}, got {b,a}"}},
        {"elements added", R"([1])", R"([1,{"k":2}])", {"[1]: expected (absent), got {\"k\":2}"}},
        {"kind changed", R"({"a":{"b":1}})", R"({"a":[1]})", {"a: expected {\"b\":1}, got [1]"}},
        {"root scalar", R"(true)", R"(false)", {"(root): expected true, got false"}},
        {"text with an escaped quote", R"(["a\"b"])", R"(["a\"c"])", {"[0]: expected \"a\\\"b\", got \"a\\\"c\""}},
    };
    for (const auto& c : cases) {
        // Adds the row's name to a failure message, since all rows share the same expectations.
        SCOPED_TRACE(c.name);
        auto comparison = cli::compareJson(c.expected, c.actual);
        EXPECT_EQ(descriptions(comparison), c.differences);
        EXPECT_EQ(comparison.count, c.differences.size());
    }
}

TEST(JsonDifference, CountsEveryDifferenceButListsOnlyTheFirstFew) {
    // All five elements differ but the limit is 2, so the count and the list length must part.
    auto comparison = cli::compareJson("[1,2,3,4,5]", "[0,0,0,0,0]", 2);
    EXPECT_EQ(comparison.count, 5u);
    EXPECT_EQ(descriptions(comparison), (std::vector<std::string>{"[0]: expected 1, got 0", "[1]: expected 2, got 0"}));
}

TEST(JsonDifference, ComparesTextsThatAreNotJsonOrDifferOnlyInSpacingByteForByte) {
    // The trees are equal here, so the bytes decide: `{"a":` fills bytes 0 to 4, and byte 5 is `1`
    // on one side and a space on the other.
    EXPECT_EQ(descriptions(cli::compareJson("{\"a\":1}\n", "{\"a\": 1}\n")),
              (std::vector<std::string>{"byte 5: expected 1}\n, got  1}\n"}));
    // The missing closing brace makes parsing fail, so the report names a byte instead of the path
    // `a`.
    EXPECT_EQ(descriptions(cli::compareJson("{\"a\":1", "{\"a\":2")),
              (std::vector<std::string>{"byte 5: expected 1, got 2"}));
}

} // namespace
