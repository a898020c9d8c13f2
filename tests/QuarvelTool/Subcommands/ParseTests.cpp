#include "QuarvelTool/Subcommands/Parse.hpp"

#include "QuarvelTool/TemporaryFolder.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Json/Reader.hpp"
#include "Platform/SignalCleanup.hpp"
#include "Support/SanitizedBuild.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

using quarveltool::Parse;
using Options = QuarvelKit::QuarvelOptions;

TEST(Parse, BuildsTheConverterOptionsFromItsSettingsAndTheSketchVersion) {
    struct Case {
        Parse::BarrelKind barrelKind;
        bool keepGroupedLayerNames;
        bool keepGroupedSymbolNames;
        bool useSymbolInstanceNames;
        bool convertSymbolsToComponents;
        const char* sketchVersion;
        Options expected;
    };
    const auto styleguide = Parse::BarrelKind::styleguide;
    const auto project = Parse::BarrelKind::project;
    const Case cases[] = {
        {project, false, false, false, false, "44.9", Options::ignoreLeftTextAlignment},
        {project, false, false, false, false, "45", Options{Options::ignoreLeftTextAlignment, Options::roundColors}},
        {project, false, false, false, false, "45.0.1",
         Options{Options::ignoreLeftTextAlignment, Options::roundColors}},
        {project, false, false, false, false, "100", Options{Options::ignoreLeftTextAlignment, Options::roundColors}},
        {project, true, false, false, false, "43",
         Options{Options::ignoreLeftTextAlignment, Options::keepGroupedLayerNames}},
        {project, false, true, false, false, "43",
         Options{Options::ignoreLeftTextAlignment, Options::keepGroupedSymbolNames}},
        {project, false, false, true, false, "43",
         Options{Options::ignoreLeftTextAlignment, Options::useSymbolInstanceNames}},
        {project, false, false, false, true, "43",
         Options{Options::ignoreLeftTextAlignment, Options::convertSymbolsToComponents}},
        {styleguide, false, false, false, false, "43",
         Options{Options::ignoreLeftTextAlignment, Options::convertSymbolsToComponents}},
        {styleguide, true, true, true, true, "2025",
         Options{Options::ignoreLeftTextAlignment, Options::keepGroupedLayerNames, Options::keepGroupedSymbolNames,
                 Options::useSymbolInstanceNames, Options::convertSymbolsToComponents, Options::roundColors}},
    };
    for (const auto& c : cases) {
        Parse parse;
        parse.barrelKind = c.barrelKind;
        parse.keepGroupedLayerNames = c.keepGroupedLayerNames;
        parse.keepGroupedSymbolNames = c.keepGroupedSymbolNames;
        parse.useSymbolInstanceNames = c.useSymbolInstanceNames;
        parse.convertSymbolsToComponents = c.convertSymbolsToComponents;
        EXPECT_EQ(parse.converterOptions(c.sketchVersion).rawValue, c.expected.rawValue)
            << c.sketchVersion << " " << c.keepGroupedLayerNames << c.keepGroupedSymbolNames << c.useSymbolInstanceNames
            << c.convertSymbolsToComponents;
    }
}

TEST(Parse, SortsByTheConverterSortKindOfTheSameName) {
    const std::pair<Parse::ImportSortingKind, QuarvelKit::QuarvelSortKind> cases[] = {
        {Parse::ImportSortingKind::position, QuarvelKit::QuarvelSortKind::position},
        {Parse::ImportSortingKind::layerList, QuarvelKit::QuarvelSortKind::layerList},
        {Parse::ImportSortingKind::reverseLayerList, QuarvelKit::QuarvelSortKind::reverseLayerList},
        {Parse::ImportSortingKind::name, QuarvelKit::QuarvelSortKind::name},
    };
    for (const auto& [importSortingKind, sortKind] : cases) {
        Parse parse;
        parse.importSortingKind = importSortingKind;
        EXPECT_EQ(parse.sortKind(), sortKind);
    }
}

// Sketch layer JSON of the class at the frame's place, with the members after its own.
std::string layer(const std::string& layerClass, const std::string& identifier, int x, int y, int side,
                  const std::string& members = "") {
    return R"({"_class": ")" + layerClass + R"(", "do_objectID": ")" + identifier + R"(", "name": ")" + identifier +
           R"(", "frame": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "width": )" +
           std::to_string(side) + R"(, "height": )" + std::to_string(side) +
           R"(}, "isVisible": true, "isFlippedHorizontal": false, "isFlippedVertical": false)" + members + "}";
}

std::string artboard(const std::string& identifier, int x, const std::string& layers) {
    return layer("artboard", identifier, x, 0, 1000,
                 R"(, "includeBackgroundColorInExport": false, "layers": [)" + layers + "]");
}

// One artboard "A" of a hundred groups detached from the symbol master of that name.
std::string detachedGroupsPage(const std::string& masterName) {
    std::string groups;
    for (int index = 0; index < 100; ++index) {
        auto number = std::to_string(index);
        groups += (index ? "," : "") +
                  layer("group", "G" + number, index % 10 * 20, index / 10 * 20, 10,
                        R"(, "userInfo": {"com.sketch.detach": {"symbolMaster": {"symbolID": "S1"}}}, "layers": [)" +
                            layer("rectangle", "R" + number, 0, 0, 10) + "]");
    }
    auto master = R"({"_class": "symbolMaster", "do_objectID": "M", "symbolID": "S1", "name": ")" + masterName +
                  R"(", "frame": {"x": 5000, "y": 0, "width": 10, "height": 10}, "isVisible": true,
                  "isFlippedHorizontal": false, "isFlippedVertical": false, "includeBackgroundColorInExport": false,
                  "layers": []})";
    return R"({"do_objectID": "P1", "name": "Page", "layers": [)" + artboard("A", 0, groups) + "," + master + "]}";
}

// One artboard "A" of a hundred rectangles that each link to the artboard "B" of that name, which every link names.
std::string linksToANamedScreenPage(const std::string& screenName) {
    std::string links;
    for (int index = 0; index < 100; ++index) {
        links += (index ? "," : "") +
                 layer("rectangle", "R" + std::to_string(index), index % 10 * 20, index / 10 * 20, 10,
                       R"(, "flow": {"_class": "MSImmutableFlowConnection", "destinationArtboardID": "B"})");
    }
    auto screen = R"({"_class": "artboard", "do_objectID": "B", "name": ")" + screenName +
                  R"(", "frame": {"x": 5000, "y": 0, "width": 10, "height": 10}, "isVisible": true,
                  "isFlippedHorizontal": false, "isFlippedVertical": false, "includeBackgroundColorInExport": false,
                  "layers": []})";
    return R"({"do_objectID": "P1", "name": "Page", "layers": [)" + artboard("A", 0, links) + "," + screen + "]}";
}

// One artboard "A" of a hundred texts in the font "Inter-Bold".
std::string textsInOneFontPage() {
    const std::string font = R"({"MSAttributedStringFontAttribute": {"attributes": {"name": "Inter-Bold", "size": 12}}})";
    std::string texts;
    for (int index = 0; index < 100; ++index) {
        texts += (index ? "," : "") +
                 layer("text", "T" + std::to_string(index), index % 10 * 20, index / 10 * 20, 10,
                       R"(, "textBehaviour": 0, "style": {"_class": "style", "textStyle": {"encodedAttributes": )" +
                           font + R"(}}, "attributedString": {"string": "Hi", "attributes": [{"location": 0, )" +
                           R"("length": 2, "attributes": )" + font + "}]}");
    }
    return R"({"do_objectID": "P1", "name": "Page", "layers": [)" + artboard("A", 0, texts) + "]}";
}

// A document whose one font reference gives "Inter-Bold" the family of that name.
std::string documentWithFontFamily(const std::string& familyName) {
    return R"({"do_objectID": "DOC", "fontReferences": [{"fontFamilyName": ")" + familyName +
           R"(", "postscriptNames": ["Inter-Bold"]}]})";
}

// Fifty empty artboards "A0" to "A49" on a page of that name, which each screen names as its source.
std::string namedPage(const std::string& pageName) {
    std::string artboards;
    for (int index = 0; index < 50; ++index) {
        artboards += (index ? "," : "") + artboard("A" + std::to_string(index), index * 2000, "");
    }
    return R"({"do_objectID": "P1", "name": ")" + pageName + R"(", "layers": [)" + artboards + "]}";
}

// A swatch of this name, and text styles of twenty sizes in its colour.
std::string documentWithTextStylesInASwatch(const std::string& swatchName) {
    std::string styles;
    for (int size = 10; size < 30; ++size) {
        styles += std::string(size > 10 ? "," : "") + R"({"_class": "sharedStyle", "do_objectID": "T)" +
                  std::to_string(size) + R"(", "name": "Text", "value": {"_class": "style", "textStyle": {"_class":
                  "textStyle", "encodedAttributes": {"MSAttributedStringFontAttribute": {"_class": "fontDescriptor",
                  "attributes": {"name": "Inter", "size": )" +
                  std::to_string(size) + R"(}}, "MSAttributedStringColorAttribute": {"_class": "color", "alpha": 1,
                  "blue": 0.5, "green": 0.5, "red": 0.5, "swatchID": "W"}}}}})";
    }
    return R"({"do_objectID": "DOC", "sharedSwatches": {"_class": "swatchContainer", "objects": [{"_class": "swatch",
           "do_objectID": "W", "name": ")" +
           swatchName + R"(", "value": {"_class": "color", "alpha": 1, "blue": 0.5, "green": 0.5, "red": 0.5}}]},
           "layerTextStyles": {"_class": "sharedTextStyleContainer", "objects": [)" +
           styles + "]}}";
}

const std::string layersTooLarge =
    "Each artboard is written with copies of the layers that overlap it, and each layer with the names of the "
    "symbol and styles it uses.\n\n\u261D\uFE0F Move the overlapping artboards apart or shorten the names that many "
    "layers use, then try again.";
const std::string pageNamesTooLarge = "Each screen and component is written with the name of its page.\n\n\u261D\uFE0F "
                                      "Shorten the names of the pages that hold many artboards, then try again.";
const std::string textStylesTooLarge =
    "Each text style is written with the names of its font and of its colour\u2019s swatch.\n\n\u261D\uFE0F Shorten "
    "the font and swatch names that many text styles use, then try again.";

// A parse of one page's artboards, run in this process with a budget of a megabyte.
class ParseOutputBudget : public testing::Test {
protected:
    struct Result {
        bool isSuccess = false;
        std::string kind;
        std::string description;
    };

    // Each run starts without an output folder, so that what a refused one leaves shows.
    Result run(const std::string& page, int artboardCount, const std::string& document = R"({"do_objectID": "DOC"})") {
        std::filesystem::remove_all(output);
        std::filesystem::create_directories(folder / "unzip" / "pages");
        platform::fs::writeFile(folder / "unzip" / "document.json", document);
        platform::fs::writeFile(folder / "unzip" / "pages" / "P1.json", page);
        std::string identifiers = artboardCount == 1 ? "<string>A</string>" : "";
        for (int index = 0; artboardCount > 1 && index < artboardCount; ++index) {
            identifiers += "<string>A" + std::to_string(index) + "</string>";
        }
        platform::fs::writeFile(folder / "directives.plist",
                                R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>path</key>)"
                                R"(<string>App.sketch</string><key>version</key><string>100</string><key>type</key>)"
                                R"(<string>artboards</string><key>sketchtoolPath</key><string>/usr/bin/false</string>)"
                                R"(<key>artboardIds</key><array>)" +
                                    identifiers + R"(</array><key>containsArtboard</key><true/></dict></plist>)");
        Parse parse;
        parse.filePath = (folder / "App.sketch").string();
        parse.unzipPath = (folder / "unzip").string();
        parse.directivesPath = (folder / "directives.plist").string();
        parse.outputDirectoryPath = output.string();
        parse.outputBound = outputBound;
        parse.memoryAllowance = memoryAllowance;
        platform::SignalCleanup::keepAll();
        testing::internal::CaptureStdout();
        parse.run();
        auto line = testing::internal::GetCapturedStdout();
        platform::json::Reader reader;
        auto keys = reader.parse(line, {}).container();
        Result result{keys.decode<bool>("success")};
        if (!result.isSuccess) {
            auto body = keys.nestedContainer("body");
            result.kind = body.decode<std::string>("kind");
            result.description = body.decode<std::string>("description");
        }
        return result;
    }

    // The refusal of the document as read, of output beyond the budget, with what makes most of the output; nothing
    // at all is left in the output folder.
    void expectRefusal(const Result& result, const std::string& tooLarge) {
        auto jsonBytes = std::filesystem::file_size(folder / "unzip" / "document.json") +
                         std::filesystem::file_size(folder / "unzip" / "pages" / "P1.json");
        EXPECT_FALSE(result.isSuccess);
        EXPECT_EQ(result.kind, "fileManager");
        EXPECT_EQ(result.description, "The document \u201C" + (folder / "App.sketch").string() +
                                          "\u201D is not converted: it would write "
                                          "more than 1048576 bytes for a document of " +
                                          std::to_string(jsonBytes) + " bytes of JSON. " + tooLarge);
        EXPECT_TRUE(std::filesystem::is_empty(output));
    }

    static constexpr std::size_t budget = std::size_t{1} << 20;
    quarveltool::GenerousBound outputBound{.amount = budget, .ratio = 0};
    quarveltool::GenerousBound memoryAllowance = quarveltool::DocumentMemoryBound::defaultAllowance;
    fixture::TemporaryFolder folder;
    std::filesystem::path output = folder / "output";
};

// A hundred groups that each take the name of the symbol master they were detached from would write 10 MB: the
// conversion is refused as their charges pass the budget, before the artboard is written.
TEST_F(ParseOutputBudget, RefusesADocumentWhoseLayersWouldWriteMoreThanItsBudget) {
    EXPECT_TRUE(run(detachedGroupsPage("Button"), 1).isSuccess);
    expectRefusal(run(detachedGroupsPage(std::string(100'000, 'm')), 1), layersTooLarge);
}

// Each screen names its page, which the converter charges to no layer: the writer refuses to write more than the
// budget, and the refusal names the page names as what makes most of the output.
TEST_F(ParseOutputBudget, RefusesToWriteMoreThanTheBudget) {
    EXPECT_TRUE(run(namedPage("Page"), 50).isSuccess);
    expectRefusal(run(namedPage(std::string(100'000, 'p')), 50), pageNamesTooLarge);
}

// Twenty text styles in the colour of a swatch with a long name: the text styles would write 2 MB, and the refusal
// names them, not the one artboard written before them.
TEST_F(ParseOutputBudget, RefusesTextStylesThatWouldWriteMoreThanTheBudgetNamingThem) {
    auto page = R"({"do_objectID": "P1", "name": "Page", "layers": [)" + artboard("A", 0, "") + "]}";
    EXPECT_TRUE(run(page, 1, documentWithTextStylesInASwatch("Ink")).isSuccess);
    expectRefusal(run(page, 1, documentWithTextStylesInASwatch(std::string(100'000, 's'))), textStylesTooLarge);
}

// One artboard "A" of `depth` groups nested in each other, each of the artboard's frame and with `shadows` shadows,
// the innermost holding `rectangles` rectangles that fill it: each rectangle takes the shadows of every group around
// it, and holds far more for them than it writes.
std::string nestedShadowedGroupsPage(int depth, int shadows, int rectangles) {
    std::string shadowList;
    for (int index = 0; index < shadows; ++index) {
        shadowList += (index ? "," : "") +
                      std::string(R"({"_class": "shadow", "isEnabled": true, "offsetX": 0, "offsetY": )") +
                      std::to_string(index) +
                      R"(, "blurRadius": 4, "spread": 0, "color": {"red": 0, "green": 0, "blue": 0, "alpha": 0.5}})";
    }
    std::string layers;
    for (int index = 0; index < rectangles; ++index) {
        layers += (index ? "," : "") + layer("rectangle", "R" + std::to_string(index), 0, 0, 1000);
    }
    for (int level = depth; level > 0; --level) {
        layers = layer("group", "G" + std::to_string(level), 0, 0, 1000,
                       R"(, "style": {"shadows": [)" + shadowList + R"(]}, "layers": [)" + layers + "]");
    }
    return R"({"do_objectID": "P1", "name": "Page", "layers": [)" + artboard("A", 0, layers) + "]}";
}

// One artboard "A" of `rectangles` rectangles whose fill takes the swatch "S": every layer writes its name.
std::string swatchFilledRectanglesPage(int rectangles) {
    std::string layers;
    for (int index = 0; index < rectangles; ++index) {
        layers += (index ? "," : "") + layer("rectangle", "R" + std::to_string(index), 0, 0, 10,
                                             R"(, "style": {"fills": [{"_class": "fill", "isEnabled": true,)"
                                             R"( "fillType": 0, "color": {"swatchID": "S", "red": 1, "green": 0,)"
                                             R"( "blue": 0, "alpha": 1}}]})");
    }
    return R"({"do_objectID": "P1", "name": "Page", "layers": [)" + artboard("A", 0, layers) + "]}";
}

// A document whose one swatch "S" has a name of `nameLength` characters.
std::string longSwatchNameDocument(std::size_t nameLength) {
    return R"({"do_objectID": "DOC", "sharedSwatches": {"objects": [{"do_objectID": "S", "name": ")" +
           std::string(nameLength, 's') + R"(", "value": {"red": 1, "green": 0, "blue": 0, "alpha": 1}}]}})";
}

// A parse whose memory bound is measured: what the conversion holds, not what it writes, is bounded.
class ParseMemoryBound : public ParseOutputBudget {
protected:
    // The refusal of the document as read, for memory beyond the bound; nothing at all is left in the output folder.
    void expectMemoryRefusal(const Result& result) {
        EXPECT_FALSE(result.isSuccess);
        EXPECT_EQ(result.kind, "fileManager");
        const std::regex refusal(
            "The document \u201C" + (folder / "App.sketch").string() +
            "\u201D is not converted: it needs more memory to convert than [0-9]+ bytes for a document of [0-9]+ "
            "bytes of JSON\\. Each artboard is converted with copies of the layers that overlap it, and each layer "
            "with what it takes from the symbol, the styles and the groups around it\\.\n\n\u261D\uFE0F Move "
            "the overlapping artboards apart or shorten the names that many layers use, then try again\\.");
        EXPECT_TRUE(std::regex_match(result.description, refusal)) << result.description;
        EXPECT_TRUE(std::filesystem::is_empty(output));
    }
};

// 72,000 shadows that 300 rectangles take from the 20 groups around them write a few MB, well within an output
// budget of 512 MiB, but hold many times that: the memory they hold is what is bounded, measured, so that with
// 16 MiB allowed above what reading took the conversion is refused, where twice the budget lets it through.
TEST_F(ParseMemoryBound, RefusesAConversionThatHoldsMoreThanTheBoundByMeasure) {
    SKIP_IF_SANITIZED_BUILD(fixture::sanitizedBuildLacks::heapMeasure);
    outputBound = {.amount = std::size_t{512} << 20, .ratio = 0};
    auto page = nestedShadowedGroupsPage(20, 12, 300);
    EXPECT_TRUE(run(page, 1).isSuccess);
    memoryAllowance = {.amount = std::size_t{16} << 20, .ratio = 0};
    expectMemoryRefusal(run(page, 1));
}

// 320 layers whose colour takes a swatch with a name of 200,000 characters write 64 MB, near an output budget of
// 64 MiB: holding the name once for all the colours, and the text written about once, the conversion stays within
// twice the budget above what reading took.
TEST_F(ParseMemoryBound, PassesADocumentNearItsBudgetWhoseLayersRepeatALongName) {
    outputBound = {.amount = std::size_t{64} << 20, .ratio = 0};
    EXPECT_TRUE(run(swatchFilledRectanglesPage(320), 1, longSwatchNameDocument(200'000)).isSuccess);
}

// A hundred groups detached from a symbol master with a name of 665,000 characters, a hundred links to a screen of
// such a name and a hundred texts in a font whose family has such a name each write 66.5 MB, near an output budget of
// 64 MiB: the layers share the name they take rather than holding a copy of it each, so the conversion holds little
// beyond the text it writes and passes with one and a half times the budget allowed above what reading took.
TEST_F(ParseMemoryBound, PassesADocumentNearItsBudgetWhoseLayersTakeALongNameFromElsewhere) {
    outputBound = {.amount = std::size_t{64} << 20, .ratio = 0};
    memoryAllowance = {.amount = std::size_t{96} << 20, .ratio = 0};
    const std::string name(665'000, 'n');
    const std::pair<std::string, std::string> documents[] = {
        {detachedGroupsPage(name), R"({"do_objectID": "DOC"})"},
        {linksToANamedScreenPage(name), R"({"do_objectID": "DOC"})"},
        {textsInOneFontPage(), documentWithFontFamily(name)},
    };
    for (const auto& [page, document] : documents) {
        EXPECT_TRUE(run(page, 1, document).isSuccess);
    }
}

} // namespace
