#include "cli/ToolRun.hpp"

#include "QuarvelTool/ExportModelFixture.hpp"
#include "QuarvelTool/FakeSketchToolControl.hpp"
#include "QuarvelTool/ScopedEnvironment.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/PropertyListFixture.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

using cli::runTool;
using fixture::Plist;
using quarveltool::testing::FakeSketchToolControl;

namespace {

namespace fs = std::filesystem;

const std::string unusual = "Exporting artboards failed with an unusual error.";
const std::string unreadableDirectives = "Collecting data from the Sketch plugin failed with an error.";

std::string copyingFailed(const std::string& name) {
    return "Copying \u201C" + name +
           "\u201D to a temporary directory failed.\n\n\u261D\uFE0F Make sure that you have access to the file or try "
           "disabling unused libraries.";
}

struct Failure {
    std::string kind;
    std::string description;
    std::string errorMessage;
};

// The failure body of the envelope and the message of its last record.
Failure failureOf(const cli::ToolRun& run) {
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    platform::json::Reader reader;
    auto envelope = reader.parse(run.standardOutput, {}).container();
    EXPECT_FALSE(envelope.decode<bool>("success")) << run.standardOutput;
    auto body = envelope.nestedContainer("body");
    auto logs = envelope.decode<std::vector<std::map<std::string, std::string>>>("logs");
    return {body.decode<std::string>("kind"), body.decode<std::string>("description"),
            logs.empty() ? "" : logs.back()["message"]};
}

// Runs the tool from a working folder that no longer exists, where a relative path can be made absolute no more.
cli::ToolRun runFromARemovedFolder(const std::vector<std::string>& arguments, const fs::path& parent) {
    auto removed = parent / "removed";
    fs::create_directories(removed);
    auto previous = fs::current_path();
    fs::current_path(removed);
    fs::remove(removed);
    auto run = runTool(arguments);
    fs::current_path(previous);
    return run;
}

class PathArguments : public ::testing::Test {
protected:
    FakeSketchToolControl control;
    fixture::TemporaryFolder folder;
    fixture::ScopedEnvironment environment;
    fs::path document = folder / "App.sketch";
    fs::path modelsFile = folder / "parse_output.json";
    fs::path directivesFile = folder / "directives.plist";
    fs::path unzipFolder = fs::path(QUARVEL_EXAMPLES_DIR) / "sample";

    void SetUp() override {
        environment.set("HOME", (folder / "home").string());
        platform::fs::writeFile(document, "sketch");
        platform::fs::writeFile(modelsFile, fixture::modelsFile({fixture::ExportCollection("Home", "S1")}, {}));
        fixture::artboardDirectives()
            .with("sketchtoolPath", Plist::text(FakeSketchToolControl::executable))
            .with("version", Plist::text("2025"))
            .write(directivesFile, fixture::PlistFormat::binary);
    }
};

TEST_F(PathArguments, AnEmptyOrUnusablePathFailsAsAMissingOneDoesInEverySubcommand) {
    struct Case {
        const char* name;
        // "{}" stands for the path under test.
        std::vector<std::string> arguments;
        // The failure of a missing path, with "{}" for its last component; for an output folder, which is made when
        // it is missing, the failure of one that cannot be made.
        Failure failure;
    };
    const auto dumpOptions = std::vector<std::string>{"--use-symbol-instance-names", "false"};
    auto parseArguments = [](std::vector<std::string> paths) {
        auto options = cli::ParseOptions{}.arguments();
        paths.insert(paths.begin(), "parse");
        paths.insert(paths.end(), options.begin(), options.end());
        return paths;
    };
    auto exportArguments = [](std::vector<std::string> paths) {
        paths.insert(paths.begin(), "export");
        paths.insert(paths.end(), {"--density-scale", "2", "--platform", "ios", "--jpg-quality", "0.8"});
        return paths;
    };
    auto output = (folder / "output").string();
    const std::string dumpPrefix = "Dumping Sketch file failed with error ";
    const std::string parsePrefix = "Parsing Sketch file failed with error ";
    const std::string exportPrefix = "Exporting assets from Sketch file failed with error ";
    const Case cases[] = {
        {"dump temporary folder",
         {"dump", "{}", directivesFile.string(), dumpOptions[0], dumpOptions[1]},
         {"fileManager", copyingFailed("{}"), dumpPrefix + "Resolving the path"}},
        {"dump directives",
         {"dump", output, "{}", dumpOptions[0], dumpOptions[1]},
         {"sketchDirectives", unreadableDirectives, dumpPrefix + "invalidData"}},
        {"parse document",
         parseArguments({"{}", unzipFolder.string(), directivesFile.string(), output}),
         {"fileManager", copyingFailed("{}"), parsePrefix + "Resolving the path"}},
        {"parse unpacked folder",
         parseArguments({document.string(), "{}", directivesFile.string(), output}),
         {"fileManager", copyingFailed("document.json"), parsePrefix + "Resolving the path"}},
        {"parse directives",
         parseArguments({document.string(), unzipFolder.string(), "{}", output}),
         {"sketchDirectives", unreadableDirectives, parsePrefix + "invalidData"}},
        {"parse output folder",
         parseArguments({document.string(), unzipFolder.string(), directivesFile.string(), "{}"}),
         {"fileManager", copyingFailed("{}"), parsePrefix + "Resolving the path"}},
        {"export document",
         exportArguments({"{}", modelsFile.string(), directivesFile.string(), output}),
         {"fileManager", copyingFailed("{}"), exportPrefix + "Resolving the path"}},
        {"export models file",
         exportArguments({document.string(), "{}", directivesFile.string(), output}),
         {"fileManager", copyingFailed("{}"), exportPrefix + "Resolving the path"}},
        {"export directives",
         exportArguments({document.string(), modelsFile.string(), "{}", output}),
         {"sketchDirectives", unreadableDirectives, exportPrefix + "invalidData"}},
        {"export output folder",
         exportArguments({document.string(), modelsFile.string(), directivesFile.string(), "{}"}),
         {"fileManager", copyingFailed("{}"), exportPrefix + "Resolving the path"}},
        {"install plugin",
         {"install", "--plugin-path", "{}"},
         {"processManager", unusual, "Reading plugin version from plugin path failed"}},
        {"directives",
         {"directives", "{}"},
         {"sketchDirectives", unreadableDirectives, "Parsing Sketch directives file failed with error invalidData"}},
    };
    struct Value {
        const char* name;
        std::string path;
        // The last component that a failure naming the path names.
        std::string lastComponent;
        bool runsFromARemovedFolder;
    };
    const Value values[] = {
        {"empty", "", "", false},
        {"relative to a removed working folder", "relative/item", "item", true},
    };
    for (const auto& c : cases) {
        for (const auto& value : values) {
            SCOPED_TRACE(std::string(c.name) + ", " + value.name);
            auto arguments = c.arguments;
            std::replace(arguments.begin(), arguments.end(), std::string("{}"), value.path);
            auto run =
                value.runsFromARemovedFolder ? runFromARemovedFolder(arguments, folder.path()) : runTool(arguments);
            auto failure = failureOf(run);
            auto description = c.failure.description;
            if (auto slot = description.find("{}"); slot != std::string::npos) {
                description.replace(slot, 2, value.lastComponent);
            }
            EXPECT_EQ(failure.kind, c.failure.kind);
            EXPECT_EQ(failure.description, description);
            EXPECT_TRUE(failure.errorMessage.starts_with(c.failure.errorMessage)) << failure.errorMessage;
            EXPECT_FALSE(fs::exists(output)) << "nothing is written";
        }
    }
    EXPECT_TRUE(control.recordedArguments().empty());
}

} // namespace
