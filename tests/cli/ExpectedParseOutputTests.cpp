// Every parse_output.json the tool writes for the sample and the outside corpus, held byte for byte against
// tests/expected/<document>/<kind>[-<sorting>].json.

#include "cli/ExpectedOutput.hpp"
#include "cli/ToolRun.hpp"

#include "QuarvelTool/FakeSketchToolControl.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/CorpusDocument.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path examplesFolder = QUARVEL_EXAMPLES_DIR;

struct Document {
    // The folder of its expected outputs.
    std::string name;
    // The file of the outside corpus; empty for the sample of examples/.
    std::string corpusFile;
    // The Sketch version that wrote it, as the plugin would name it in the directives.
    std::string sketchVersion;
    // Whether its artboards are also expected in layer-list order.
    bool isSortedBothWays = false;
};

// The readable documents of the corpus, and the sample. The corpus's document of the older SQLite form is none the
// tool can read, so it has no outputs.
const Document documents[] = {
    {"sample", "", "52.6", true},
    {"StackExchange_Stacks-Icons_icons-sketch43", "StackExchange_Stacks-Icons_icons-sketch43.sketch", "43.2", true},
    {"priceline_design-system-sketch_PricelineOne", "priceline_design-system-sketch_PricelineOne.sketch", "48.2", true},
    {"sketch-hq_SketchAPI_reference-59-prototypes", "sketch-hq_SketchAPI_reference-59-prototypes.sketch", "59"},
    {"sketch-hq_SketchAPI_reference-59-symbol-overrides", "sketch-hq_SketchAPI_reference-59-symbol-overrides.sketch",
     "59"},
    {"sketch-hq_sketch-assistants_multi-library-text-style",
     "sketch-hq_sketch-assistants_multi-library-text-style.sketch", "67.2"},
    {"sketch-hq_sketch-assistants_colored-substrings", "sketch-hq_sketch-assistants_colored-substrings.sketch", "69"},
    {"sketch-hq_sketch-document_with-workspace-data", "sketch-hq_sketch-document_with-workspace-data.sketch", "91"},
    {"shapehq_tartelet_host-machine-wallpapers", "shapehq_tartelet_host-machine-wallpapers.sketch", "95.3"},
    {"OctoD_godot-gameplay-systems_icons", "OctoD_godot-gameplay-systems_icons.sketch", "97.1"},
};

struct Case {
    Document document;
    // "artboards", "colors" or "textStyles".
    std::string kind;
    // The import sorting kind, for artboards.
    std::string sorting;

    fs::path expectedFile() const {
        return fs::path(document.name) / (kind + (sorting.empty() ? "" : "-" + sorting) + ".json");
    }
};

void PrintTo(const Case& testCase, std::ostream* stream) {
    *stream << testCase.expectedFile();
}

std::vector<Case> cases() {
    std::vector<Case> result;
    for (const auto& document : documents) {
        result.push_back({document, "artboards", "position"});
        if (document.isSortedBothWays) {
            result.push_back({document, "artboards", "layerList"});
        }
        result.push_back({document, "colors", ""});
        result.push_back({document, "textStyles", ""});
    }
    return result;
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
    auto name = info.param.expectedFile().replace_extension().string();
    for (auto& character : name) {
        if (!std::isalnum(static_cast<unsigned char>(character))) {
            character = '_';
        }
    }
    return name;
}

struct Artboard {
    std::string identifier;
    std::string name;
};

// Every artboard and symbol master at the top of every page, in the document's page order: what the plugin asks
// for when a user selects them all.
std::vector<Artboard> topLevelArtboards(const fs::path& unzipped) {
    platform::json::Reader reader;
    std::vector<std::string> pageFiles;
    auto pages = reader.parseFile(unzipped / "document.json", {}).container().nestedUnkeyedContainer("pages");
    while (!pages.isAtEnd()) {
        pageFiles.push_back(pages.nestedContainer().decode<std::string>("_ref") + ".json");
    }
    std::vector<Artboard> artboards;
    for (const auto& pageFile : pageFiles) {
        auto layers = reader.parseFile(unzipped / pageFile, {}).container().nestedUnkeyedContainer("layers");
        while (!layers.isAtEnd()) {
            auto layer = layers.nestedContainer();
            auto layerClass = layer.decode<std::string>("_class");
            if (layerClass == "artboard" || layerClass == "symbolMaster") {
                artboards.push_back({layer.decode<std::string>("do_objectID"), layer.decode<std::string>("name")});
            }
        }
    }
    return artboards;
}

std::string directivesText(const Case& testCase, const fs::path& sketchFile, const std::vector<Artboard>& artboards) {
    std::string identifiers;
    std::string names;
    for (const auto& artboard : artboards) {
        identifiers += "<string>" + cli::escapedXML(artboard.identifier) + "</string>";
        names += "<key>" + cli::escapedXML(artboard.identifier) + "</key><string>" + cli::escapedXML(artboard.name) +
                 "</string>";
    }
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
           "<key>path</key><string>" +
           cli::escapedXML(sketchFile.string()) + "</string><key>sourceFileName</key><string>" +
           cli::escapedXML(sketchFile.filename().string()) + "</string><key>sketchtoolPath</key><string>" +
           quarveltool::testing::FakeSketchToolControl::executable + "</string><key>version</key><string>" +
           testCase.document.sketchVersion + "</string><key>shareId</key><string>corpus-share</string>" +
           "<key>type</key><string>" + testCase.kind + "</string><key>artboardIds</key><array>" + identifiers +
           "</array><key>artboardNames</key><dict>" + names + "</dict><key>containsArtboard</key><true/>" +
           "</dict></plist>";
}

std::vector<std::string> parseArguments(const Case& testCase, const fs::path& sketchFile, const fs::path& unzipped,
                                        const fs::path& directives, const fs::path& output) {
    std::vector<std::string> arguments = {"parse", sketchFile.string(), unzipped.string(), directives.string(),
                                          output.string()};
    auto options = cli::ParseOptions{.convertSymbolsToComponents = "true",
                                     .importSortingType = testCase.sorting.empty() ? "position" : testCase.sorting}
                       .arguments();
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

class ExpectedParseOutput : public testing::TestWithParam<Case> {
protected:
    // Runs parse as a user would and holds its output against the expected file.
    void expectOutput(const fs::path& sketchFile, const fs::path& unzipped, const fs::path& directives) {
        auto output = folder / "parse";
        auto run = cli::runTool(parseArguments(GetParam(), sketchFile, unzipped, directives, output));
        ASSERT_EQ(run.exitStatus, 0) << run.standardError;
        ASSERT_EQ(run.standardOutput.rfind(R"({"success":true,)", 0), 0u) << run.standardOutput;
        cli::checkExpectedOutput(GetParam().expectedFile(), platform::fs::readFile(output / "parse_output.json"));
    }

    fixture::TemporaryFolder folder;
};

TEST_P(ExpectedParseOutput, IsWrittenByteForByte) {
    const auto& testCase = GetParam();
    if (testCase.document.corpusFile.empty()) {
        expectOutput("Sample.sketch", examplesFolder / "sample",
                     examplesFolder / "directives" / (testCase.kind + ".plist"));
        return;
    }
    auto sketchFile = testsupport::corpusDocument(testCase.document.corpusFile);
    if (sketchFile.empty()) {
        GTEST_SKIP() << "The outside corpus or its document is absent: " << QUARVEL_CORPUS_DIR << "/"
                     << testCase.document.corpusFile;
    }
    testsupport::UnzippedDocument unzipped(sketchFile);
    ASSERT_TRUE(unzipped.isUnzipped()) << sketchFile;
    auto directives = folder / "directives.plist";
    platform::fs::writeFile(directives, directivesText(testCase, sketchFile, topLevelArtboards(unzipped.directory())));
    expectOutput(sketchFile, unzipped.directory(), directives);
}

INSTANTIATE_TEST_SUITE_P(Documents, ExpectedParseOutput, testing::ValuesIn(cases()), caseName);

// The names of the screens of an expected artboards output of the sample, in their order.
std::vector<std::string> sampleScreenNames(const std::string& sorting) {
    platform::json::Reader reader;
    auto file = fs::path(QUARVEL_EXPECTED_DIR) / "sample" / ("artboards-" + sorting + ".json");
    auto screens = reader.parseFile(file, {}).container().nestedUnkeyedContainer("screens");
    std::vector<std::string> names;
    while (!screens.isAtEnd()) {
        names.push_back(screens.nestedContainer().decode<std::string>("name"));
    }
    return names;
}

// The sample's artboards lie in a row in another order than its layer list gives them, so that its outputs in the
// two orders pin what tells the sorts apart.
TEST(SampleSorting, PositionAndLayerListOrdersDiffer) {
    EXPECT_EQ(sampleScreenNames("position"), (std::vector<std::string>{"Home", "Profile", "Settings"}));
    EXPECT_EQ(sampleScreenNames("layerList"), (std::vector<std::string>{"Settings", "Home", "Profile"}));
}

} // namespace
