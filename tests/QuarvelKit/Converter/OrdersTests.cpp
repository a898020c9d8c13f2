/*
 * Checks the orders used for sibling layers, named collections and component names, and the lookup
 * of a layer by identifier. The sibling and name sorts work in place and reach their key through a
 * callable, while the component orders return a new vector. Numbers compare by value in the
 * localized comparison but digit by digit in the component order, so the two must not be swapped
 * for each other.
 */
#include "QuarvelKit/Converter/Orders.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using QuarvelKit::Layer;

namespace {

// The top edge and height are the same for every layer, leaving the horizontal extent as the only
// geometry that differs between cases.
std::shared_ptr<const Layer> layer(std::string identifier, double x, double width = 10) {
    Layer layer;
    layer.identifier = ModelKit::Identifier(identifier);
    layer.frame = platform::Rect::make(x, 0, width, 10);
    return std::make_shared<const Layer>(std::move(layer));
}

// Shared pointers compare by address, so the order is checked through the identifiers instead.
std::vector<std::string> identifiersOf(const std::vector<std::shared_ptr<const Layer>>& layers) {
    std::vector<std::string> identifiers;
    for (const auto& layer : layers) {
        identifiers.emplace_back(layer->identifier.rawValue());
    }
    return identifiers;
}

// The key is the smaller horizontal edge, not the stored origin: x 50 with width -20 spans 30 to
// 50, so B goes before A at 40. Ties need a stable sort, as when C at 10 moves ahead of B at 20
// but stays behind A at 10.
TEST(Orders, SiblingsGoByTheLeftEdgeOfTheirFramesKeepingDocumentOrderOnTies) {
    const struct {
        std::string description;
        std::vector<std::shared_ptr<const Layer>> layers;
        std::vector<std::string> expected;
    } cases[] = {
        {"equal edges keep document order", {layer("A", 30), layer("B", 10), layer("C", 10)}, {"B", "C", "A"}},
        {"negative width measures from the far side", {layer("A", 40), layer("B", 50, -20)}, {"B", "A"}},
        {"no other key counts", {layer("WIDE", 5, 100), layer("NARROW", 5, 1)}, {"WIDE", "NARROW"}},
        {"no layers", {}, {}},
        {"already in order with ties", {layer("A", 0), layer("B", 10), layer("C", 10), layer("D", 20)},
         {"A", "B", "C", "D"}},
        {"one out of place at the end", {layer("A", 10), layer("B", 20), layer("C", 10)}, {"A", "C", "B"}},
    };
    for (const auto& testCase : cases) {
        // The sort reorders its argument, and the table is const, so each case sorts a copy.
        auto layers = testCase.layers;
        QuarvelKit::sortInSiblingOrder(layers, [](const auto& layer) -> const Layer& { return *layer; });
        EXPECT_EQ(identifiersOf(layers), testCase.expected) << testCase.description;
    }
}

// Accents matter only once the base letters tie: "Cafe" precedes "Café", yet "Éclair" precedes
// "Eclairs" because the extra letter decides first. Names differing in case alone are equivalent,
// which leaves their order to the caller's sort.
TEST(Orders, TheLocalizedStandardComparisonIgnoresCaseAndComparesNumbersByValue) {
    const struct {
        std::string first;
        std::string second;
        std::weak_ordering expected;
    } cases[] = {
        {"Screen 1", "screen 2", std::weak_ordering::less},
        {"screen 2", "Screen 10", std::weak_ordering::less},
        {"Screen 10", "Screen 9", std::weak_ordering::greater},
        {"Home", "HOME", std::weak_ordering::equivalent},
        {"Cafe", "Café", std::weak_ordering::less},
        {"Éclair", "Eclairs", std::weak_ordering::less},
        {"", "A", std::weak_ordering::less},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(QuarvelKit::localizedStandardCompare(testCase.first, testCase.second), testCase.expected)
            << testCase.first << " / " << testCase.second;
    }
}

TEST(Orders, NameOrderIsStableOverEqualNames) {
    // Each number records the input position, so the equal names "login" (3) and "Login" (4)
    // reveal whether the sort kept them in order.
    std::vector<std::pair<std::string, int>> collections = {
        {"Screen 10", 0}, {"screen 2", 1}, {"Screen 1", 2}, {"login", 3}, {"Login", 4}, {"Ärger", 5}, {"Zoo", 6}};
    QuarvelKit::sortByName(collections, [](const auto& collection) -> const std::string& { return collection.first; });
    const std::vector<std::pair<std::string, int>> expected = {
        {"Ärger", 5}, {"login", 3}, {"Login", 4}, {"Screen 1", 2}, {"screen 2", 1}, {"Screen 10", 0}, {"Zoo", 6}};
    EXPECT_EQ(collections, expected);
}

TEST(Orders, ComponentNamesIgnoreCaseAndDiacriticsWithAFixedTieRule) {
    EXPECT_EQ(QuarvelKit::componentNameOrder({"button", "Éclair", "Avatar", "Zebra"}),
              (std::vector<std::string>{"Avatar", "button", "Éclair", "Zebra"}));
    // All four fold to the same text, so the original characters break the tie: capitals precede
    // small letters, and "É" lies beyond ASCII and comes last.
    EXPECT_EQ(QuarvelKit::componentNameOrder({"eclair", "Eclair", "Éclair", "ECLAIR"}),
              (std::vector<std::string>{"ECLAIR", "Eclair", "eclair", "Éclair"}));
    // Digits are not read as numbers here: "1" is below "2", which puts "Item 10" before "Item 2".
    EXPECT_EQ(QuarvelKit::componentNameOrder({"Item 10", "Item 2", "_Base", "base"}),
              (std::vector<std::string>{"_Base", "base", "Item 10", "Item 2"}));
    EXPECT_TRUE(QuarvelKit::componentNameOrder({}).empty());
}

TEST(Orders, ComponentIdentifiersUseTheSameOrder) {
    using ModelKit::Identifier;
    auto ordered = QuarvelKit::componentIdentifierOrder(
        {Identifier("b-2"), Identifier("B-1"), Identifier("a-9"), Identifier("A-9")});
    EXPECT_EQ(ordered,
              (std::vector<Identifier>{Identifier("A-9"), Identifier("a-9"), Identifier("B-1"), Identifier("b-2")}));
}

// Folding can change a name's length: "ß" becomes "ss", so "Straße" ties with "Strasse" and the
// original spelling decides, "s" being below "ß". Letters fold to small ones, which places "[" and
// "_" before "a"; folding to capitals would put them after "A". Dropped marks leave "à" as "a", a
// prefix of "ab", hence its place ahead of "Ab".
TEST(Orders, ComponentNamesAreFoldedFullyBeforeComparingCodeUnits) {
    const struct {
        std::string description;
        std::set<std::string> names;
        std::vector<std::string> expected;
    } cases[] = {
        {"a sharp s folds to two letters",
         {"Stra\u00DFe", "Strasse", "Strassf"},
         {"Strasse", "Stra\u00DFe", "Strassf"}},
        {"combining and precomposed accents fold alike", {"e\u0301b", "\u00E9a"}, {"\u00E9a", "e\u0301b"}},
        {"digits compare as characters", {"Item 10", "Item 2", "Item 1"}, {"Item 1", "Item 10", "Item 2"}},
        {"plain and accented letters fold alike", {"ZETA", "\u00C9ta", "eTb"}, {"\u00C9ta", "eTb", "ZETA"}},
        {"characters beyond the basic plane stay whole around dropped marks",
         {"\U0001D400b", "\U0001D400\u0301a", "z"},
         {"z", "\U0001D400\u0301a", "\U0001D400b"}},
        {"an empty name comes first", {"a", "", "\u00E0"}, {"", "a", "\u00E0"}},
        {"ASCII capitals fold below the punctuation between them and small letters",
         {"_b", "Ab", "ab", "[c"},
         {"[c", "_b", "Ab", "ab"}},
        {"ASCII names keep their order beside a name beyond ASCII",
         {"_b", "Ab", "ab", "[c", "\u00E0"},
         {"[c", "_b", "\u00E0", "Ab", "ab"}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(QuarvelKit::componentNameOrder(testCase.names), testCase.expected) << testCase.description;
    }
}

// With "A" at positions 0 and 2, the first wins. Matching is case-sensitive, unlike the orders
// above, and a miss gives nullopt because 0 is a valid position.
TEST(Orders, LayerPositionIsTheFirstLayerWithTheIdentifier) {
    const std::vector<std::shared_ptr<const Layer>> layers = {layer("A", 0), layer("B", 0), layer("A", 0)};
    EXPECT_EQ(QuarvelKit::layerPosition("A", layers), 0u);
    EXPECT_EQ(QuarvelKit::layerPosition("B", layers), 1u);
    EXPECT_EQ(QuarvelKit::layerPosition("b", layers), std::nullopt);
    EXPECT_EQ(QuarvelKit::layerPosition("A", {}), std::nullopt);
}

} // namespace
