/*
 * Checks the name that versionCollectionName gives for a layer, with and without the last path
 * component asked for. Each table row becomes a layer with only its name set, and the result is
 * compared with the expected text. One table covers the "-g-" prefix, paths and the "Untitled"
 * fallback; the other covers the length limit.
 */
#include "QuarvelKit/Converter/Names.hpp"

#include <gtest/gtest.h>

#include <string>

using QuarvelKit::Layer;

namespace {

Layer named(std::string name) {
    Layer layer;
    layer.name = std::move(name);
    return layer;
}

// The prefix counts only at the start of the whole name, so "Icons/-g-Arrow" still yields
// "-g-Arrow". A trailing slash does not make an empty last component: "Icons/" yields "Icons".
TEST(Names, CollectionNamesDropTheGroupingPrefixAndKeepTheLastPathComponentWhenAsked) {
    const struct {
        std::string name;
        bool usingLastPathComponent;
        std::string expected;
    } cases[] = {
        {"-g-Header", false, "Header"},
        {"-g-", false, "Untitled"},
        {"", false, "Untitled"},
        {"Header-g-", false, "Header-g-"},
        {"Icons/Arrow/Left", true, "Left"},
        {"Icons/Arrow/Left", false, "Icons/Arrow/Left"},
        {"-g-Icons/Arrow", true, "Arrow"},
        {"Icons/-g-Arrow", true, "-g-Arrow"},
        {"Icons/", true, "Icons"},
        {"//", true, "/"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(QuarvelKit::versionCollectionName(named(testCase.name), testCase.usingLastPathComponent),
                  testCase.expected)
            << testCase.name;
    }
}

std::string repeated(const std::string& text, int count) {
    std::string result;
    for (int index = 0; index < count; ++index) {
        result += text;
    }
    return result;
}

// The limit counts UTF-16 units, not bytes or characters, and never splits a surrogate pair: 99
// letters plus an emoji would take 101 units, so the whole emoji goes and 99 remain.
TEST(Names, CollectionNamesAreCutToAHundredUtf16UnitsBetweenCharacters) {
    const std::string hundred(100, 'a');
    // Four bytes in UTF-8 but two UTF-16 units, so 50 of them fill the limit.
    const std::string grinning = "\xF0\x9F\x98\x80";
    const std::string accent = "\xC3\xA9";
    const std::string euro = "\xE2\x82\xAC";
    const struct {
        std::string description;
        std::string name;
        std::string expected;
    } cases[] = {
        {"long ASCII name", std::string(150, 'a'), hundred},
        {"exactly a hundred units", hundred, hundred},
        {"pair across the limit is left out", std::string(99, 'a') + grinning, std::string(99, 'a')},
        {"pair across the limit with more after it", std::string(99, 'a') + grinning + "tail", std::string(99, 'a')},
        {"pair ending at the limit stays", std::string(98, 'a') + grinning + "b", std::string(98, 'a') + grinning},
        {"only pairs", repeated(grinning, 60), repeated(grinning, 50)},
        {"two- and three-byte characters count one unit each", std::string(60, 'a') + accent + euro + hundred,
         std::string(60, 'a') + accent + euro + std::string(38, 'a')},
        {"prefix removed before the cut", "-g-" + hundred + "xyz", hundred},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(QuarvelKit::versionCollectionName(named(testCase.name), false), testCase.expected)
            << testCase.description;
    }
}

} // namespace
