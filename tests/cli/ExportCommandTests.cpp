#include "cli/ToolRun.hpp"

#include "QuarvelTool/ExportModelFixture.hpp"
#include "QuarvelTool/FakeSketchToolControl.hpp"
#include "Support/CoreFiles.hpp"
#include "Support/PropertyListFixture.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "QuarvelTool/ZipArchive.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Process.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <map>
#include <poll.h>
#include <regex>
#include <set>
#include <sstream>
#include <sys/syscall.h>
#include <unistd.h>

using cli::runTool;
using fixture::ExportCollection;
using fixture::ExportLayer;
using fixture::Plist;
using quarveltool::Export;
using quarveltool::testing::FakeSketchToolControl;

namespace {

namespace fs = std::filesystem;

const std::string failurePrefix = "Exporting assets from Sketch file failed with error ";
const std::string hint = "\n\n\u261D\uFE0F ";

// JSON text as it stands inside a JSON string.
std::string escaped(const std::string& text) {
    std::string result;
    for (char character : text) {
        if (character == '\n') {
            result += "\\n";
        } else {
            result += character;
        }
    }
    return result;
}

// The text under the key of the body of a successful run's envelope.
std::string bodyText(const cli::ToolRun& run, std::string_view key) {
    EXPECT_EQ(run.exitStatus, 0);
    platform::json::Reader reader;
    auto envelope = reader.parse(run.standardOutput, {}).container();
    EXPECT_TRUE(envelope.decode<bool>("success")) << run.standardOutput;
    return envelope.nestedContainer("body").decode<std::string>(key);
}

// The layer identifiers of the assets that the collection's snapshot should have: one per exportable layer, and
// "snapshot" when the snapshot itself is exportable.
std::set<std::string> expectedAssetLayers(const ModelKit::VersionCollection& collection) {
    const auto& snapshot = collection.latestVersion()->snapshot();
    std::set<std::string> identifiers;
    if (snapshot->isExportable) {
        identifiers.emplace(Export::assetSnapshotLayerIdentifier.rawValue());
    }
    for (const auto& layer : snapshot->flattenedLayers.value_or(ModelKit::Snapshot::Layers{})) {
        if (layer->isExportable) {
            identifiers.emplace(layer->sourceIdentifier.rawValue());
        }
    }
    return identifiers;
}

std::set<std::string> assetLayers(const ModelKit::VersionCollection& collection) {
    std::set<std::string> identifiers;
    for (const auto& asset : collection.latestVersion()->snapshot()->assets().value()) {
        EXPECT_FALSE(asset->contents().empty());
        identifiers.emplace(asset->layerIdentifier->rawValue());
    }
    return identifiers;
}

class ExportCommand : public ::testing::Test {
protected:
    FakeSketchToolControl control;
    fixture::TemporaryFolder folder;
    fs::path document = folder / "App.sketch";
    fs::path modelsFile = folder / "parse" / "parse_output.json";
    fs::path directivesFile = folder / "directives.plist";
    fs::path output = folder / "export" / "assets";

    void SetUp() override {
        if (auto reason = cli::whyRenameFlagsCannotBeRefused()) {
            GTEST_SKIP() << *reason;
        }
        platform::fs::writeFile(document, "sketch");
        fs::create_directories(modelsFile.parent_path());
        writeDirectives("artboards");
    }

    void writeDirectives(const std::string& kind) {
        fixture::artboardDirectives()
            .with("sketchtoolPath", Plist::text(FakeSketchToolControl::executable))
            .with("version", Plist::text("2025"))
            .with("type", Plist::text(kind))
            .write(directivesFile, fixture::PlistFormat::binary);
    }

    cli::ToolRun exportAssets(const std::string& densityScale = "2", const std::string& outputPath = "",
                              const std::string& platform = "ios") {
        return runTool({"export", document.string(), modelsFile.string(), directivesFile.string(),
                        outputPath.empty() ? output.string() : outputPath, "--density-scale", densityScale,
                        "--platform", platform, "--jpg-quality", "0.8"});
    }

    std::string successLine(const std::string& logs = "") const {
        return R"({"success":true,"body":{"responseFilePath":")" + (output / "export_output.json").string() +
               R"("},"logs":[)" + logs + "]}\n";
    }

    std::string failureLine(const std::string& kind, const std::string& description, const std::string& error) {
        return R"({"success":false,"body":{"kind":")" + kind + R"(","description":")" + escaped(description) +
               R"("},"logs":[{"type":"error","message":")" + failurePrefix + error + R"(","detail":""}]})" + "\n";
    }

    Export::ExportArtboardsResponse readOutput() const {
        auto text = platform::fs::readFile(output / "export_output.json");
        EXPECT_EQ(text.find("MACOS-"), std::string::npos) << "local identifiers are never written";
        return platform::json::decodeText<Export::ExportArtboardsResponse>(text, quarveltool::makeCodingContext(true));
    }

    // "Name image densityScale | layer identifier: N contents", with every image checked to exist in the output.
    std::string summary(const ModelKit::VersionCollection& collection) const {
        const auto& snapshot = collection.latestVersion()->snapshot();
        std::ostringstream text;
        fs::path image = snapshot->imagePath.value_or("");
        EXPECT_EQ(image.parent_path(), output);
        EXPECT_TRUE(fs::is_regular_file(image)) << image;
        text << collection.name << " " << image.filename().string() << " " << snapshot->densityScale.value_or(0);
        for (const auto& asset : snapshot->assets().value()) {
            text << " | " << asset->layerIdentifier->rawValue() << ": " << asset->contents().size();
            for (const auto& content : asset->contents()) {
                EXPECT_TRUE(fs::is_regular_file(content->imagePath.value())) << *content->imagePath;
            }
        }
        return text.str();
    }
};

TEST_F(ExportCommand, RendersTheModelOfParseAndWritesItBackWithImagesAndAssets) {
    auto photo = ExportLayer("L1", "Photo").sized(200, 100).bitmap().exportedAs("X1");
    auto icon = ExportLayer("L2", "Icon").sized(24, 24);
    auto text = ExportLayer("L4", "Text").notExportable();
    std::vector<ExportCollection> screens{ExportCollection("Home", "S1").withLayers({photo, icon, text}),
                                          ExportCollection("Banner", "S2").sized(600, 300).exportable(true)};
    std::vector<ExportCollection> components{
        ExportCollection("Button", "C1").sized(120, 44).exportable().withLayers({ExportLayer("L3", "Label")})};
    platform::fs::writeFile(modelsFile, fixture::modelsFile(screens, components, R"({"S1":"E1"})"));
    // Images an earlier run left behind, named like this run's but of no item of this model.
    fs::create_directories(output);
    platform::fs::writeFile(output / "S1@2x.png", "old");
    platform::fs::writeFile(output / "L10@1x.png", "old");

    auto run = exportAssets();

    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput, successLine());
    auto response = readOutput();
    ASSERT_EQ(response.screens.size(), 2u);
    ASSERT_EQ(response.components.size(), 1u);
    EXPECT_EQ(summary(*response.screens[0]), "Home S1@versionCollection.png 2 | L1: 10 | L2: 7");
    EXPECT_EQ(summary(*response.screens[1]), "Banner S2@2x.png 2 | snapshot: 10");
    EXPECT_EQ(summary(*response.components[0]), "Button C1@2x.png 2 | snapshot: 7 | L3: 7");
    EXPECT_FALSE(fs::exists(output / "sketchtool"));
    EXPECT_TRUE(fs::exists(output / "X1@4x.jpg"));
}

TEST_F(ExportCommand, ExportsTheSampleDocumentThatDumpAndParsePrepared) {
    auto examples = fs::path(QUARVEL_EXAMPLES_DIR);
    fixture::ZipArchive archive;
    for (const auto& entry : fs::recursive_directory_iterator(examples / "sample")) {
        if (entry.is_regular_file()) {
            archive.file(entry.path().lexically_relative(examples / "sample").string(),
                         platform::fs::readFile(entry.path()));
        }
    }
    archive.write(document);
    auto directives = platform::fs::readFile(examples / "directives" / "artboards.plist");
    directives =
        std::regex_replace(directives, std::regex("(<key>path</key>\\s*<string>)[^<]*"), "$1" + document.string());
    directives = std::regex_replace(directives, std::regex("(<key>sketchtoolPath</key>\\s*<string>)[^<]*"),
                                    "$1" + std::string(FakeSketchToolControl::executable));
    platform::fs::writeFile(directivesFile, directives);

    auto unzipPath = bodyText(
        runTool({"dump", (folder / "dump").string(), directivesFile.string(), "--use-symbol-instance-names", "false"}),
        "unzipPath");
    auto parseOutput =
        bodyText(runTool({"parse", document.string(), unzipPath, directivesFile.string(),
                          modelsFile.parent_path().string(), "--barrel-type", "project", "--keep-grouped-layer-names",
                          "false", "--keep-grouped-symbol-names", "false", "--use-symbol-instance-names", "false",
                          "--convert-symbols-to-components", "true", "--import-sorting-type", "position"}),
                 "responseFilePath");
    ASSERT_EQ(parseOutput, modelsFile.string());
    EXPECT_EQ(exportAssets().standardOutput, successLine());

    auto parsed = fixture::decodeModelsFile(platform::fs::readFile(modelsFile)).collections();
    auto response = readOutput();
    auto exported = Export::ModelsFileContent{response.screens, response.components, {}}.collections();
    ASSERT_EQ(exported.size(), parsed.size());
    ASSERT_FALSE(exported.empty());
    std::size_t assetCount = 0;
    for (std::size_t index = 0; index < exported.size(); ++index) {
        SCOPED_TRACE(exported[index]->name);
        EXPECT_EQ(exported[index]->sourceIdentifier, parsed[index]->sourceIdentifier);
        summary(*exported[index]);
        EXPECT_EQ(assetLayers(*exported[index]), expectedAssetLayers(*parsed[index]));
        assetCount += assetLayers(*exported[index]).size();
    }
    EXPECT_GT(assetCount, 0u);
}

TEST_F(ExportCommand, RunsAgainAndAgainIntoTheSameFolder) {
    auto icon = ExportLayer("L2", "Icon").sized(24, 24);
    std::vector<ExportCollection> screens{ExportCollection("Home", "S1").withLayers({icon}),
                                          ExportCollection("Banner", "S2").sized(600, 300).exportable(true)};
    platform::fs::writeFile(modelsFile, fixture::modelsFile(screens, {}, R"({"S1":"E1"})"));
    struct Case {
        const char* platform;
        const char* home;
        const char* banner;
        std::vector<std::string> newImages;
    };
    // The asset matching reads every image in the folder, so after the Android run the Icon's contents are its
    // seven Android images and the seven of the runs before.
    const Case cases[] = {
        {"ios", "Home S1@versionCollection.png 2 | L2: 7", "Banner S2@2x.png 2 | snapshot: 10", {"L2@1.5x.png"}},
        {"ios", "Home S1@versionCollection.png 2 | L2: 7", "Banner S2@2x.png 2 | snapshot: 10", {"L2@1.5x.png"}},
        {"android", "Home S1@versionCollection.png 2 | L2: 14", "Banner S2@xhdpi.png 2 | snapshot: 20",
         {"L2@hdpi.png", "L2@xhdpi.svg", "L2@mdpi.pdf", "S2@xxxhdpi.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        auto run = exportAssets("2", "", c.platform);
        EXPECT_EQ(run.standardOutput, successLine());
        auto response = readOutput();
        ASSERT_EQ(response.screens.size(), 2u);
        EXPECT_EQ(summary(*response.screens[0]), c.home);
        EXPECT_EQ(summary(*response.screens[1]), c.banner);
        for (const auto& image : c.newImages) {
            EXPECT_TRUE(fs::is_regular_file(output / image)) << image;
        }
        EXPECT_FALSE(fs::exists(output / "sketchtool"));
    }
}

// The work folder goes whatever sketchtool left in it; links there, to a folder outside or further down, go as links,
// and what they lead to stays.
TEST_F(ExportCommand, RemovingTheWorkFolderLeavesWhatLinksLeftInItLeadTo) {
    auto icon = ExportLayer("L2", "Icon").sized(24, 24);
    platform::fs::writeFile(modelsFile, fixture::modelsFile({ExportCollection("Home", "S1").withLayers({icon})}, {}));
    auto outside = folder / "outside";
    fs::create_directories(outside / "inner");
    platform::fs::writeFile(outside / "inner" / "kept.png", "kept");
    platform::fs::writeFile(outside / "kept.png", "kept");
    control.set("FAKE_SKETCHTOOL_LEFTOVERS", "FOLDER@2x.png->" + outside.string() + ";sub/deeper/linked->" +
                                                 outside.string() + ";sub/file.png->" +
                                                 (outside / "kept.png").string());

    auto run = exportAssets();

    EXPECT_EQ(bodyText(run, "responseFilePath"), (output / "export_output.json").string());
    EXPECT_FALSE(fs::exists(fs::symlink_status(output / "sketchtool")));
    EXPECT_EQ(platform::fs::readFile(outside / "inner" / "kept.png"), "kept");
    EXPECT_EQ(platform::fs::readFile(outside / "kept.png"), "kept");
}

TEST_F(ExportCommand, ColoursAndTextStylesEndWithoutOutput) {
    for (const char* kind : {"colors", "textStyles"}) {
        SCOPED_TRACE(kind);
        writeDirectives(kind);
        auto run = exportAssets();
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.standardOutput, "");
        EXPECT_FALSE(fs::exists(output));
    }
    EXPECT_TRUE(control.recordedArguments().empty());
}

TEST_F(ExportCommand, AnOutputFolderGivenRelativelyIsReportedFromTheWorkingFolderAsTheSystemTakesIt) {
    platform::fs::writeFile(modelsFile, fixture::modelsFile({ExportCollection("Home", "S1")}, {}));
    auto relative = output.lexically_relative(fs::current_path());
    auto run = exportAssets("2", relative.string());
    EXPECT_EQ(bodyText(run, "responseFilePath"), (fs::current_path() / relative / "export_output.json").string());
    EXPECT_TRUE(fs::exists(output / "export_output.json"));
}

TEST_F(ExportCommand, ALayerWithoutAnyImageIsReportedInTheSuccessLogs) {
    auto poster = ExportLayer("L1", "Poster").sized(40'000, 40'000).bitmap();
    platform::fs::writeFile(modelsFile, fixture::modelsFile({ExportCollection("Home", "S1").withLayers({poster})}, {}));
    auto run = exportAssets("1");
    EXPECT_EQ(run.standardOutput,
              successLine(R"({"type":"error","message":"Exporting image for layer “Poster” in failed","detail":""})"));
    EXPECT_EQ(summary(*readOutput().screens.at(0)), "Home S1@versionCollection.png 1");
}

TEST_F(ExportCommand, ReportsFailuresInTheEnvelopeAndWritesNoOutputFile) {
    const std::string unusual = "Exporting artboards failed with an unusual error.";
    struct Case {
        const char* name;
        std::string models;
        std::string line;
        bool createsOutputFolder;
    };
    const Case cases[] = {
        {"no map", R"({"screens":[],"components":[]})",
         failureLine("processManager", unusual,
                     R"(keyNotFound: No value associated with key \"exportIdentifierBySourceIdentifier\".)"),
         false},
        {"nothing to render", fixture::modelsFile({}, {}),
         failureLine("processManager", unusual, "No files in directory " + (output / "sketchtool").string()), true},
        {"too large",
         fixture::modelsFile({ExportCollection("Home", "S1")}, {ExportCollection("Mural", "C1").sized(40'000, 30'000)}),
         failureLine("exportingImage",
                     "Selected symbol “Mural” is too large to export. Due to a limitation in Sketch, it’s only "
                     "possible to export artboards smaller than 30,000 px ⨉ 30,000 px." +
                         hint + "You can divide the artboard into multiple artboards and export again.",
                     "ExportingImageError(description: \\\"Selected symbol “Mural” is too large to export. Due to a "
                     "limitation in Sketch, it’s only possible to export artboards smaller than 30,000 px ⨉ 30,000 "
                     "px.\\\", kind: tooLarge)"),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder / "export");
        platform::fs::writeFile(modelsFile, c.models);
        auto run = exportAssets();
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.standardOutput, c.line);
        EXPECT_EQ(fs::exists(output), c.createsOutputFolder);
        EXPECT_FALSE(fs::exists(output / "export_output.json"));
    }
    EXPECT_TRUE(control.recordedArguments().empty());
}

TEST_F(ExportCommand, AFailureAfterTheImagesWerePutInPlacePutsEveryEarlierImageBack) {
    platform::fs::writeFile(
        modelsFile,
        fixture::modelsFile(
            {ExportCollection("Home", "S1").withLayers({ExportLayer("L1", "Icon"), ExportLayer("L2", "Logo")})}, {}));
    ASSERT_EQ(exportAssets().standardOutput, successLine());
    std::map<std::string, std::string> earlierFiles;
    for (const auto& entry : fs::directory_iterator(output)) {
        auto name = entry.path().filename().string();
        earlierFiles.emplace(name, "earlier " + name);
        platform::fs::writeFile(entry.path(), "earlier " + name);
    }
    ASSERT_EQ(earlierFiles.size(), 16u) << "the artboard's image, seven of each layer and the output file";
    // Without the artboard's image, the matching fails once the layers' images are in place.
    control.set("FAKE_SKETCHTOOL_FAIL_ON_ARGUMENT",
                "--output=" + (output / "sketchtool" / "versionCollection").string());

    auto run = exportAssets();

    EXPECT_NE(run.standardOutput.find(R"("success":false)"), std::string::npos) << run.standardOutput;
    EXPECT_NE(run.standardOutput.find("Exporting image for artboard “Home” failed."), std::string::npos)
        << run.standardOutput;
    std::map<std::string, std::string> filesLeft;
    for (const auto& entry : fs::recursive_directory_iterator(output)) {
        filesLeft.emplace(entry.path().lexically_relative(output).string(), platform::fs::readFile(entry.path()));
    }
    EXPECT_EQ(filesLeft, earlierFiles);
}

TEST_F(ExportCommand, UnreadableInputsFailBeforeTheOutputFolderIsMade) {
    platform::fs::writeFile(modelsFile, fixture::modelsFile({ExportCollection("Home", "S1")}, {}));
    fs::remove(directivesFile);
    auto directivesRun = exportAssets();
    EXPECT_TRUE(directivesRun.standardOutput.starts_with(
        R"({"success":false,"body":{"kind":"sketchDirectives","description":"Collecting data from the Sketch plugin failed with an error."})"))
        << directivesRun.standardOutput;

    writeDirectives("artboards");
    fs::remove(modelsFile);
    auto modelsRun = exportAssets();
    EXPECT_TRUE(modelsRun.standardOutput.starts_with(
        R"({"success":false,"body":{"kind":"fileManager","description":"Copying “parse_output.json” to a temporary directory failed.)"))
        << modelsRun.standardOutput;
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(ExportCommand, RefusesADensityScaleThatIsNotAFiniteNumberAboveZero) {
    platform::fs::writeFile(modelsFile, fixture::modelsFile({ExportCollection("Home", "S1")}, {}));
    for (const char* densityScale : {"nan", "NaN", "inf", "-inf", "1e999", "0", "-2", "two"}) {
        SCOPED_TRACE(densityScale);
        auto run = exportAssets(densityScale);
        EXPECT_NE(run.exitStatus, 0);
        EXPECT_EQ(run.standardOutput, "");
        EXPECT_NE(run.standardError.find("--density-scale"), std::string::npos) << run.standardError;
    }
    EXPECT_FALSE(fs::exists(output));
    EXPECT_TRUE(control.recordedArguments().empty());
}

TEST_F(ExportCommand, ATerminatedRunEndsTheSketchtoolRunsItStartedAndDiesOfTheSameSignal) {
    control.holdRuns();
    platform::fs::writeFile(modelsFile, fixture::modelsFile({ExportCollection("Home", "S1")}, {}));
    auto liveRuns = [this] {
        std::set<std::string> marks;
        for (const auto& entry : fs::directory_iterator(control.folder() / "sync" / "live")) {
            marks.insert(entry.path().filename().string());
        }
        return marks;
    };
    // The tool, and so its sketchtool runs, work in a folder of their own, where a core file would be left.
    fixture::CoreFilesAllowed coreFiles;
    auto workingFolder = folder / "working";
    fs::create_directories(workingFolder);
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signalNumber);
        auto before = control.folder() / "sync" / "live";
        std::set<std::string> earlier = fs::exists(before) ? liveRuns() : std::set<std::string>{};
        std::promise<platform::Process::Termination> ended;
        auto command =
            cli::toolCommand({"export", document.string(), modelsFile.string(), directivesFile.string(),
                              output.string(), "--density-scale", "2", "--platform", "ios", "--jpg-quality", "0.8"});
        auto tool = platform::Process::launch(
            command.executable, command.arguments,
            [&ended](platform::Process::Termination termination) { ended.set_value(std::move(termination)); },
            {.workingDirectory = workingFolder});
        control.awaitStart();
        std::vector<std::string> started;
        for (const auto& mark : liveRuns()) {
            if (!earlier.contains(mark)) {
                started.push_back(mark);
            }
        }
        ASSERT_EQ(started.size(), 1u);
        int child = static_cast<int>(::syscall(SYS_pidfd_open, std::stoi(started[0]), 0));
        ASSERT_GE(child, 0);

        ::kill(tool->processIdentifier(), signalNumber);

        auto termination = ended.get_future().get();
        EXPECT_EQ(termination.reason, platform::Process::Termination::Reason::uncaughtSignal);
        EXPECT_EQ(termination.status, signalNumber);
        pollfd childEnd{child, POLLIN, 0};
        EXPECT_EQ(::poll(&childEnd, 1, 60'000), 1) << "the sketchtool run outlived the command";
        ::close(child);
        EXPECT_TRUE(fs::is_empty(workingFolder)) << "a core file";
    }
    if (!fixture::isCoreFileLeftOnQuit(workingFolder)) {
        GTEST_SKIP() << fixture::whyNoCoreFileShows;
    }
}

} // namespace
