/*
 * Converts top-level Sketch layers into screens and components and checks the chain they own: a
 * collection holds its latest version, which holds a snapshot with size, background and grid.
 * Whole results are compared as encoded JSON, and tables cover background choice, names and the
 * choice between screen and component. In deterministic mode identifiers and dates are constants;
 * a separate test checks that they are fresh otherwise. Layers that can't become a screen or
 * component must end the process, which the death tests at the end confirm.
 */
#include "ModelKit/Design/Snapshot.hpp"
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Extensions/ModelKit/ComponentFromSketch.hpp"
#include "QuarvelKit/Extensions/ModelKit/ScreenFromSketch.hpp"
#include "QuarvelKit/Extensions/ModelKit/VersionCollectionFromSketch.hpp"
#include "Support/ImportContext.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using QuarvelKit::QuarvelOptions;

const QuarvelOptions deterministic = QuarvelOptions::deterministicOutput | QuarvelOptions::roundColors;
// White serves as the stored background and red as the fill, so the green channel alone tells
// which was used: 255 for the stored colour, 0 for the fill.
const std::string white = R"({"red": 1, "green": 1, "blue": 1, "alpha": 1})";
const std::string red = R"({"red": 1, "green": 0, "blue": 0, "alpha": 1})";
// Rows are switched off, so the gutter height and multiplier given here must not show up in the
// expected grid.
const std::string columns = R"("layout": {"isEnabled": 1, "drawVertical": 1, "numberOfColumns": 4, "columnWidth": 80,
    "gutterWidth": 16, "guttersOutside": 0, "totalWidth": 368, "drawHorizontal": 0, "gutterHeight": 8,
    "rowHeightMultiplication": 2, "horizontalOffset": 4})";

// The frame starts at 100, -40 so that a position leaking into the result would show; just its
// size of 375 by 812 is expected. The empty layers list lets the same text serve for artboards,
// symbol masters and groups.
QuarvelKit::Layer sketchLayer(const std::string& layerClass, const std::string& name, const std::string& members) {
    return platform::json::decodeText<QuarvelKit::Layer>(R"({"_class": ")" + layerClass +
                                                         R"(", "do_objectID": "A1", "name": ")" + name + R"(",
        "frame": {"x": 100, "y": -40, "width": 375, "height": 812}, "isVisible": 1, "isFlippedHorizontal": 0,
        "isFlippedVertical": 0, "layers": [])" + (members.empty() ? "" : ", " + members) +
                                                         "}");
}

// Takes the common base type, so screens and components go through the same encoding.
std::string imported(const std::shared_ptr<ModelKit::VersionCollection>& collection) {
    return platform::json::encodeToText(collection, testsupport::importContext());
}

TEST(ScreenFromSketch, MakesTheScreenOfAnArtboardWhole) {
    auto artboard = sketchLayer("artboard", "Flows/Home",
                                R"("includeBackgroundColorInExport": 1,
        "backgroundColor": )" + white +
                                    ", " + columns + R"(, "horizontalRulerData": {"base": 6},
        "style": {"fills": [{"isEnabled": 1, "fillType": 0, "color": )" +
                                    red + "}]}");
    auto screen = QuarvelKit::makeScreen(artboard, deterministic);
    // The red fill wins over the stored white background, and the grid's offset is the layout's 4
    // plus the ruler base 6, which makes 10. The screen keeps its full path as its name.
    EXPECT_EQ(
        imported(screen),
        R"({"name":"Flows/Home","sourceId":"A1","latestVersion":{"snapshot":{"width":375,"height":812,)"
        R"("source":"sketch","componentIds":[],"componentNames":[],"backgroundColor":{"r":255,"g":0,"b":0,"a":1},)"
        R"("grid":{"horizontalOffset":10,"vertical":{"columnWidth":80,"numberOfCols":4,"gutterWidth":16,)"
        R"("guttersOnOutside":false},"verticalOffset":0},"assets":[],"layers":[],"links":[],"exportable":false,)"
        R"("exportsBitmap":false}}})");
    const auto& version = screen->latestVersion();
    EXPECT_EQ(screen->identifier.rawValue(), QuarvelOptions::deterministicIdentifier);
    EXPECT_EQ(version->identifier.rawValue(), QuarvelOptions::deterministicIdentifier);
    EXPECT_EQ(version->snapshot()->identifier.rawValue(), QuarvelOptions::deterministicIdentifier);
    EXPECT_EQ(version->createDate, QuarvelOptions::testableDate);
    // Links back up the chain are weak and must be locked to be read, so the screen has to stay
    // alive while they are compared. The next two checks follow the same pattern one level further
    // down.
    EXPECT_EQ(version->collection.lock(), screen);
    EXPECT_EQ(version->snapshot()->version.lock(), version);
    EXPECT_EQ(version->snapshot()->grid()->snapshot.lock(), version->snapshot());
    // The list of versions stays unset even though a latest version exists, so code that reads the
    // list must allow for its absence.
    EXPECT_FALSE(screen->versions());
    EXPECT_EQ(screen->description, "");
}

TEST(ScreenFromSketch, ChoosesTheExportedBackgroundColour) {
    struct Case {
        const char* name;
        std::string layerClass;
        std::string members;
        // No value means that the snapshot must have no background colour at all, which differs
        // from 0, the green channel of the red fill.
        std::optional<double> green;
    };
    const auto fills = [](const std::string& fills) { return R"("style": {"fills": [)" + fills + "]}"; };
    const std::string redFill = R"({"isEnabled": 1, "fillType": 0, "color": )" + red + "}";
    const std::string disabledRedFill = R"({"isEnabled": 0, "fillType": 0, "color": )" + red + "}";
    const std::string gradientFill = R"({"isEnabled": 1, "fillType": 1, "gradient": {"gradientType": 0,
        "from": "{0, 0}", "to": "{1, 1}", "elipseLength": 0, "stops": []}})";
    const std::string exported = R"("includeBackgroundColorInExport": 1, "backgroundColor": )" + white;
    // Only the first fill is considered, and it counts even when disabled. If it isn't a plain
    // colour, the stored colour is used and a red fill behind it is ignored; without a stored
    // colour there is no background. When the background is not to be exported, neither source is
    // used.
    const Case cases[] = {
        {"the first fill wins", "artboard", exported + ", " + fills(redFill), 0},
        {"even when disabled", "artboard", exported + ", " + fills(disabledRedFill), 0},
        {"a gradient first gives the stored colour", "artboard", exported + ", " + fills(gradientFill + ", " + redFill),
         255},
        {"no style gives the stored colour", "artboard", exported, 255},
        {"not exported", "artboard",
         R"("includeBackgroundColorInExport": 0, "backgroundColor": )" + white + ", " + fills(redFill), std::nullopt},
        {"a frame group without a colour fill", "group",
         R"("groupBehavior": 1, "includeBackgroundColorInExport": 1, )" + fills(gradientFill), std::nullopt},
        {"a frame group's colour fill", "group",
         R"("groupBehavior": 2, "includeBackgroundColorInExport": 1, )" + fills(redFill), 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto screen = QuarvelKit::makeScreen(sketchLayer(testCase.layerClass, "S", testCase.members), deterministic);
        const auto& background = screen->latestVersion()->snapshot()->backgroundColor;
        EXPECT_EQ(background ? std::optional(background->green) : std::nullopt, testCase.green);
    }
}

TEST(ScreenFromSketch, NamesScreensAndComponents) {
    struct Case {
        const char* name;
        QuarvelOptions options;
        const char* screenName;
        const char* componentName;
    };
    // Screens keep the path while components take its last part, unless keepGroupedSymbolNames is
    // set. The "-g-" prefix is removed only from the start of the full name, before the path is
    // split, so "Icons/-g-Arrow" gives the component "-g-Arrow".
    const Case cases[] = {
        {"Buttons/Primary", {}, "Buttons/Primary", "Primary"},
        {"Buttons/Primary", QuarvelOptions::keepGroupedSymbolNames, "Buttons/Primary", "Buttons/Primary"},
        {"-g-Header", {}, "Header", "Header"},
        {"-g-Icons/Arrow", {}, "Icons/Arrow", "Arrow"},
        {"Icons/-g-Arrow", {}, "Icons/-g-Arrow", "-g-Arrow"},
        {"", {}, "Untitled", "Untitled"},
        {"-g-", {}, "Untitled", "Untitled"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A symbol master is accepted by both makeScreen and makeComponent, so one layer can show
        // both naming rules side by side.
        auto master =
            sketchLayer("symbolMaster", testCase.name, R"("symbolID": "S1", "includeBackgroundColorInExport": 0)");
        EXPECT_EQ(QuarvelKit::makeScreen(master, testCase.options)->name, testCase.screenName);
        EXPECT_EQ(QuarvelKit::makeComponent(master, testCase.options)->name, testCase.componentName);
    }
}

TEST(ComponentFromSketch, MakesTheComponentOfASymbolMasterWhole) {
    auto master =
        sketchLayer("symbolMaster", "Buttons/Primary", R"("symbolID": "S1", "includeBackgroundColorInExport": 1,
        "backgroundColor": )" + white + ", " + columns);
    auto component = QuarvelKit::makeComponent(master, deterministic);
    // There are no fills here, so the stored white is used, and no ruler data, so the grid's
    // offset stays at the layout's 4.
    EXPECT_EQ(imported(component),
              R"({"name":"Primary","sourceId":"A1","latestVersion":{"snapshot":{"width":375,"height":812,)"
              R"("source":"sketch","componentIds":[],"componentNames":[],)"
              R"("backgroundColor":{"r":255,"g":255,"b":255,"a":1},)"
              R"("grid":{"horizontalOffset":4,"vertical":{"columnWidth":80,"numberOfCols":4,"gutterWidth":16,)"
              R"("guttersOnOutside":false},"verticalOffset":0},"assets":[],"layers":[],"links":[],"exportable":false,)"
              R"("exportsBitmap":false}}})");
    EXPECT_FALSE(component->variant());
    EXPECT_FALSE(component->properties);
}

TEST(VersionCollectionFromSketch, MakesComponentsOfSymbolMastersOnlyWhenAsked) {
    const std::string exportable = R"("includeBackgroundColorInExport": 0,
        "exportOptions": {"exportFormats": [{"scale": 1, "fileFormat": "png"}]})";
    struct Case {
        const char* name;
        std::string layerClass;
        std::string members;
        QuarvelOptions options;
        bool isComponent;
        bool isExportable;
    };
    // A component needs both a symbol master and convertSymbolsToComponents. Export formats make
    // the snapshot exportable for components alone: the same master converted as a screen, and an
    // artboard with those formats, both stay not exportable.
    const Case cases[] = {
        {"an exportable master as a component", "symbolMaster", R"("symbolID": "S1", )" + exportable,
         QuarvelOptions::convertSymbolsToComponents, true, true},
        {"a master without export formats", "symbolMaster", R"("symbolID": "S1", "includeBackgroundColorInExport": 0)",
         QuarvelOptions::convertSymbolsToComponents, true, false},
        {"an exportable master as a screen", "symbolMaster", R"("symbolID": "S1", )" + exportable, {}, false, false},
        {"an exportable artboard", "artboard", exportable, QuarvelOptions::convertSymbolsToComponents, false, false},
        {"a graphic group", "group", R"("groupBehavior": 2)", QuarvelOptions::convertSymbolsToComponents, false, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto collection = QuarvelKit::makeVersionCollection(
            sketchLayer(testCase.layerClass, "Buttons/Primary", testCase.members), testCase.options);
        // The result is typed as the common base, so the casts find out what was really built. The
        // pair of checks demands exactly one of the two types.
        auto* component = dynamic_cast<ModelKit::Component*>(collection.get());
        EXPECT_EQ(component != nullptr, testCase.isComponent);
        EXPECT_EQ(dynamic_cast<ModelKit::Screen*>(collection.get()) != nullptr, !testCase.isComponent);
        EXPECT_EQ(collection->name, testCase.isComponent ? "Primary" : "Buttons/Primary");
        EXPECT_EQ(collection->latestVersion()->snapshot()->isExportable, testCase.isExportable);
    }
}

TEST(ScreenFromSketch, OutsideDeterministicModeMakesFreshIdentifiersAndDatesNow) {
    // The time is taken before the conversion, so the version's date can be equal or later but not
    // earlier.
    auto before = platform::Date::now();
    auto screen = QuarvelKit::makeScreen(sketchLayer("artboard", "A", R"("includeBackgroundColorInExport": 0)"), {});
    const auto& version = screen->latestVersion();
    EXPECT_TRUE(screen->identifier.isLocal());
    // All three pairs are compared, since one fresh identifier reused at two levels of the chain
    // would otherwise go unnoticed.
    EXPECT_NE(screen->identifier, version->identifier);
    EXPECT_NE(version->identifier, version->snapshot()->identifier);
    EXPECT_NE(screen->identifier, version->snapshot()->identifier);
    EXPECT_GE(version->createDate, before);
}

TEST(ScreenFromSketchDeathTest, RefusesLayersOutsideTheContract) {
    // Each call runs in a child process that must end with the given message. The layer is built
    // inside that call too, so matching the text tells a refusal by the conversion apart from a
    // failure while decoding.
    EXPECT_DEATH(QuarvelKit::makeScreen(sketchLayer("group", "G", R"("groupBehavior": 0)"), {}),
                 "Screen for group failed");
    EXPECT_DEATH(QuarvelKit::makeScreen(sketchLayer("unknownClass", "X", ""), {}),
                 "Initializing screen failed with unknown layer kind");
    EXPECT_DEATH(QuarvelKit::makeComponent(sketchLayer("artboard", "A", R"("includeBackgroundColorInExport": 0)"), {}),
                 "Component for artboard failed");
    // The group states no groupBehavior at all, and a missing value is refused just as the 0 in
    // the first check is.
    EXPECT_DEATH(QuarvelKit::makeVersionCollection(sketchLayer("group", "G", ""), {}),
                 "Version collection for group failed");
    EXPECT_DEATH(QuarvelKit::makeVersionCollection(sketchLayer("unknownClass", "X", ""), {}),
                 "Generating version collection failed with unknown layer kind");
}

} // namespace
