/*
 * Checks which layers a list of requested identifiers selects, and in what order. Small builders
 * assemble layer JSON as text, nested by passing the result of one builder to another, and the
 * finished text is decoded into a Page. The selection helper runs Quarvel::versionCollectionLayers
 * on such pages and flattens the result to one line, so that a case states its whole expectation
 * as a string such as "P1: P2:A P3:".
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Quarvel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using QuarvelKit::Page;
using QuarvelKit::Quarvel;

// The extra members come without a leading comma, since the separator is added here and only when
// there is something to add. The identifier doubles as the name.
std::string layer(const std::string& layerClass, const std::string& identifier, const std::string& members = "") {
    return R"({"_class": ")" + layerClass + R"(", "do_objectID": ")" + identifier + R"(", "name": ")" + identifier +
           R"(", "frame": {"x": 0, "y": 0, "width": 10, "height": 10}, "isVisible": 1, "isFlippedHorizontal": 0,
        "isFlippedVertical": 0)" +
           (members.empty() ? "" : ", " + members) + "}";
}

std::string artboard(const std::string& identifier, const std::string& sublayers = "") {
    return layer("artboard", identifier, R"("includeBackgroundColorInExport": 0, "layers": [)" + sublayers + "]");
}

// The behavior decides whether a group can be selected: in the cases below G with 0 is passed over
// even when requested, while F with 1 and H with 2 are found.
std::string group(const std::string& identifier, int behavior, const std::string& sublayers = "") {
    return layer("group", identifier,
                 R"("groupBehavior": )" + std::to_string(behavior) + R"(, "layers": [)" + sublayers + "]");
}

std::string symbolMaster(const std::string& identifier, const std::string& sublayers = "") {
    return layer("symbolMaster", identifier,
                 R"("symbolID": "S-)" + identifier + R"(", "includeBackgroundColorInExport": 0, "layers": [)" +
                     sublayers + "]");
}

Page page(const std::string& identifier, const std::string& layers) {
    return platform::json::decodeText<Page>(R"({"do_objectID": ")" + identifier + R"(", "name": ")" + identifier +
                                            R"(", "layers": [)" + layers + "]}");
}

// The selection as text: each page's identifier followed by the identifiers selected on it.
std::string selection(const std::vector<std::string>& identifiers, const std::vector<Page>& pages) {
    std::string text;
    for (const auto& pageLayers : Quarvel::versionCollectionLayers(identifiers, pages)) {
        // A page with nothing selected still prints its identifier, so an entry lost from the
        // result shows up as a difference.
        text += (text.empty() ? "" : " ") + pageLayers.page.identifier + ":";
        for (const auto& selected : pageLayers.layers) {
            // A colon at the end means that nothing has been written for this page yet, so the
            // first layer gets no comma: A and F on P2 give "P2:A,F".
            text += (text.back() == ':' ? "" : ",") + std::string(selected->identifier.rawValue());
        }
    }
    return text;
}

// The order and repetition of the request leave no trace in the result: M, F, A gives A,F,M as the
// layers stand on the page, and A asked for twice comes once. X is never requested, so P1 stays
// empty throughout.
TEST(QuarvelSelection, SelectsPageByPage) {
    const std::vector<Page> pages = {
        page("P1", artboard("X")),
        page("P2", artboard("A") + ", " + layer("rectangle", "R") + ", " + group("F", 1) + ", " + group("G", 0) + ", " +
                       symbolMaster("M")),
        page("P3", ""),
    };
    struct Case {
        const char* name;
        std::vector<std::string> identifiers;
        const char* expected;
    };
    const Case cases[] = {
        {"one top-level artboard", {"A"}, "P1: P2:A P3:"},
        {"nothing requested", {}, "P1: P2: P3:"},
        {"a duplicate", {"A", "A"}, "P1: P2:A P3:"},
        {"frame groups and masters, in layer order", {"M", "F", "A"}, "P1: P2:A,F,M P3:"},
        {"a plain group is never selected", {"G"}, "P1: P2: P3:"},
        {"a shape is never selected", {"R"}, "P1: P2: P3:"},
        {"an unknown identifier is dropped", {"A", "Z"}, "P1: P2:A P3:"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(selection(testCase.identifiers, pages), testCase.expected);
    }
    // Without pages the result has no entries at all, whereas a page without matches keeps an
    // empty one.
    EXPECT_TRUE(Quarvel::versionCollectionLayers({"A"}, {}).empty());
}

// Plain groups, graphic groups and symbol masters are searched below, artboards are not: F inside
// artboard A stays unfound. A container comes before what it holds, as in H,D, and a nested layer
// takes its place in page order, so B precedes A when its group does.
TEST(QuarvelSelection, FindsNestedLayersOnlyInTheRecursivePass) {
    const std::vector<Page> groupAfter = {page("P", artboard("A") + ", " + group("G", 0, artboard("B")))};
    const std::vector<Page> groupBefore = {page("P", group("G", 0, artboard("B")) + ", " + artboard("A"))};
    const std::vector<Page> nested = {
        page("P1", artboard("A", group("F", 1)) + ", " + symbolMaster("M", symbolMaster("N") + ", " + artboard("C"))),
        page("P2", group("G", 0, group("H", 2, artboard("D")))),
    };
    struct Case {
        const char* name;
        // Only a reference, so the page lists above must outlive the table.
        const std::vector<Page>& pages;
        std::vector<std::string> identifiers;
        const char* expected;
    };
    const Case cases[] = {
        {"a nested artboard after the top-level one", groupAfter, {"A", "B"}, "P:A,B"},
        {"a nested artboard before the top-level one", groupBefore, {"A", "B"}, "P:B,A"},
        {"a nested artboard alone", groupAfter, {"B"}, "P:B"},
        {"artboards are not searched below", nested, {"F"}, "P1: P2:"},
        {"a master inside a master, after it", nested, {"N", "M"}, "P1:M,N P2:"},
        {"a master's artboard", nested, {"C"}, "P1:C P2:"},
        {"a graphic group and what it holds", nested, {"D", "H"}, "P1: P2:H,D"},
        {"one nested request searches every page", nested, {"A", "M", "D"}, "P1:A,M P2:D"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(selection(testCase.identifiers, testCase.pages), testCase.expected);
    }
}

// A layer of a class that is not recognized still decodes, is skipped when requested, and does not
// keep the artboard beside it from being selected.
TEST(QuarvelSelection, LayersWithoutAKindAreNeverSelected) {
    const std::vector<Page> pages = {page("P", layer("unknownClass", "X") + ", " + artboard("A"))};
    EXPECT_EQ(selection({"X"}, pages), "P:");
    EXPECT_EQ(selection({"X", "A"}, pages), "P:A");
}

TEST(QuarvelSelection, SelectsEveryLayerWithARequestedIdentifier) {
    const std::vector<Page> pages = {page("P1", artboard("A") + ", " + artboard("A")), page("P2", artboard("A"))};
    EXPECT_EQ(selection({"A"}, pages), "P1:A,A P2:A");
}

// The letter é matches e followed by a combining acute accent, and the Kelvin sign matches a plain
// K. The result carries the layer's own spelling, not the requested one.
TEST(QuarvelSelection, ComparesIdentifiersAsCanonicallyEquivalentTexts) {
    const std::vector<Page> pages = {page("P", artboard("caf\u00E9") + ", " + artboard("Kelvin\u212A"))};
    EXPECT_EQ(selection({"cafe\u0301"}, pages), "P:caf\u00E9");
    EXPECT_EQ(selection({"KelvinK"}, pages), "P:Kelvin\u212A");
    // Equivalence does not extend to case or missing accents.
    EXPECT_EQ(selection({"Cafe"}, pages), "P:");
}

} // namespace
