#include "cli/StoppableToolRun.hpp"
#include "cli/ToolRun.hpp"

#include "QuarvelTool/ExportModelFixture.hpp"
#include "QuarvelTool/FakeSketchToolControl.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/CoreFiles.hpp"
#include "Support/PropertyListFixture.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <map>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

using fixture::ExportCollection;
using fixture::ExportLayer;
using fixture::Plist;
using quarveltool::testing::FakeSketchToolControl;

namespace {

namespace fs = std::filesystem;

// Every file below the folder, by its path relative to it, with its contents.
std::map<std::string, std::string> filesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            files.emplace(entry.path().lexically_relative(folder).string(), platform::fs::readFile(entry.path()));
        }
    }
    return files;
}

// A file as treeBelow describes it.
std::string fileEntry(const std::string& contents) {
    return "file: " + contents;
}

// Every entry below the folder, by its path relative to it, with its kind, and a file with its contents.
std::map<std::string, std::string> treeBelow(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        auto kind = entry.symlink_status().type();
        tree.emplace(entry.path().lexically_relative(folder).string(),
                     kind == fs::file_type::directory ? "folder"
                     : kind == fs::file_type::regular ? fileEntry(platform::fs::readFile(entry.path()))
                                                      : "entry of kind " + std::to_string(static_cast<int>(kind)));
    }
    return tree;
}

class ExportSignalCleanup : public ::testing::Test {
protected:
    FakeSketchToolControl control;
    fixture::TemporaryFolder folder;
    fs::path document = folder / "App.sketch";
    fs::path modelsFile = folder / "parse_output.json";
    fs::path directivesFile = folder / "directives.plist";
    // The tool's working folder, and so its sketchtool runs', where a core file would be left.
    fs::path workingFolder = folder / "working";

    void SetUp() override {
        if (auto reason = cli::whyRenameFlagsCannotBeRefused()) {
            GTEST_SKIP() << *reason;
        }
        fs::create_directories(workingFolder);
        platform::fs::writeFile(document, "sketch");
        platform::fs::writeFile(modelsFile, fixture::modelsFile({ExportCollection("Home", "S1")}, {}));
        fixture::artboardDirectives()
            .with("sketchtoolPath", Plist::text(FakeSketchToolControl::executable))
            .with("version", Plist::text("2025"))
            .write(directivesFile, fixture::PlistFormat::binary);
    }

    std::vector<std::string> exportArguments(const fs::path& output) const {
        return {"export",
                document.string(),
                modelsFile.string(),
                directivesFile.string(),
                output.string(),
                "--density-scale",
                "2",
                "--platform",
                "ios",
                "--jpg-quality",
                "0.8"};
    }

    // Has the export run, in place of the fake sketchtool, a script that leaves a helper (sleep) running in its process
    // group and writes the helper's process ID to the file, and then becomes the fake. The helper ignores SIGTERM,
    // SIGINT and SIGHUP when asked to.
    void useSketchtoolLeavingAHelper(const fs::path& helperFile, bool helperIgnoresSignals) {
        auto sketchtool = folder / "sketchtool-with-helper";
        auto quoted = [](const fs::path& path) { return "'" + path.string() + "'"; };
        std::string script = "#!/bin/sh\n";
        script += helperIgnoresSignals ? "trap '' TERM INT HUP\nsleep 60 &\ntrap - TERM INT HUP\n" : "sleep 60 &\n";
        script += "echo $! > " + quoted(helperFile) + "\n";
        script += "exec " + quoted(FakeSketchToolControl::executable) + " \"$@\"\n";
        platform::fs::writeFile(sketchtool, script);
        fs::permissions(sketchtool, fs::perms::owner_all);
        fixture::artboardDirectives()
            .with("sketchtoolPath", Plist::text(sketchtool.string()))
            .with("version", Plist::text("2025"))
            .write(directivesFile, fixture::PlistFormat::binary);
    }

    // Starts an export into the output folder, waits until its sketchtool run is held, and sends the signal to the
    // tool; returns once the tool has ended.
    platform::Process::Termination exportEndedBy(int signalNumber, const fs::path& output,
                                                 const std::function<void()>& whileHeld = {}) {
        std::promise<platform::Process::Termination> ended;
        auto command = cli::toolCommand(exportArguments(output));
        auto tool = platform::Process::launch(
            command.executable, command.arguments,
            [&ended](platform::Process::Termination termination) { ended.set_value(std::move(termination)); },
            {.workingDirectory = workingFolder});
        control.awaitStart();
        if (whileHeld) {
            whileHeld();
        }
        ::kill(tool->processIdentifier(), signalNumber);
        return ended.get_future().get();
    }
};

// Whether the process has not ended, waiting up to the time given for it to end. A process that is no child of ours
// can still be watched through a descriptor of its own.
bool isRunning(pid_t pid, std::chrono::milliseconds wait = {}) {
    int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (descriptor < 0) {
        return false;
    }
    pollfd ended{descriptor, POLLIN, 0};
    bool isRunning = ::poll(&ended, 1, static_cast<int>(wait.count())) == 0;
    ::close(descriptor);
    return isRunning;
}

TEST_F(ExportSignalCleanup, ASignalWhileSketchtoolRendersRemovesWhatTheRunMadeAndKeepsWhatWasThere) {
    const std::map<std::string, std::string> earlierFiles{
        {"S1@versionCollection.png", "earlier image under a name this run renders"},
        {"S2@2x.png", "earlier image of another layer"},
        {"export_output.json", "earlier output"},
        {"notes/readme.txt", "the user's own"}};
    control.holdRunsAfterWriting();
    fixture::CoreFilesAllowed coreFiles;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        for (bool outputExisted : {true, false}) {
            SCOPED_TRACE(std::to_string(signalNumber) +
                         (outputExisted ? " into an existing folder" : " into a new one"));
            auto parent = folder / ("export-" + std::to_string(signalNumber) + (outputExisted ? "-existing" : "-new"));
            auto output = parent / "assets";
            if (outputExisted) {
                for (const auto& [name, contents] : earlierFiles) {
                    fs::create_directories((output / name).parent_path());
                    platform::fs::writeFile(output / name, contents);
                }
            }

            auto termination = exportEndedBy(signalNumber, output, [&output] {
                EXPECT_TRUE(fs::is_regular_file(output / "sketchtool" / "versionCollection" / "S1@2x.png"));
            });

            EXPECT_EQ(termination.reason, platform::Process::Termination::Reason::uncaughtSignal);
            EXPECT_EQ(termination.status, signalNumber);
            EXPECT_EQ(termination.standardOutput, "") << "a signal ends the run without an envelope";
            EXPECT_TRUE(fs::is_empty(workingFolder)) << "a core file";
            if (outputExisted) {
                EXPECT_EQ(filesBelow(output), earlierFiles);
                EXPECT_FALSE(fs::exists(output / "sketchtool"));
            } else {
                EXPECT_FALSE(fs::exists(parent)) << "the output folder the run created is removed";
            }
        }
    }
    if (!fixture::isCoreFileLeftOnQuit(workingFolder)) {
        GTEST_SKIP() << fixture::whyNoCoreFileShows;
    }
}

// Some 1,300 images: 190 exportable layers, each rendered at five densities and as SVG and PDF, and the artboard's
// own image.
std::vector<ExportLayer> manyExportableLayers() {
    std::vector<ExportLayer> layers;
    for (int index = 0; index < 190; ++index) {
        layers.emplace_back("L" + std::to_string(1000 + index));
    }
    return layers;
}

TEST_F(ExportSignalCleanup, ASignalWhileTheRunReplacesEarlierImagesLeavesEveryEarlierImageInPlace) {
    platform::fs::writeFile(
        modelsFile, fixture::modelsFile({ExportCollection("Home", "S1").withLayers(manyExportableLayers())}, {}));
    auto output = folder / "assets";
    ASSERT_NE(cli::runTool(exportArguments(output)).standardOutput.find(R"("success":true)"), std::string::npos);
    const auto newFiles = filesBelow(output);
    std::map<std::string, std::string> earlierFiles{{"export_output.json", "earlier output"},
                                                    {"notes/readme.txt", "the user's own"}};
    for (const auto& [name, contents] : newFiles) {
        earlierFiles.try_emplace(name, "earlier " + name);
    }
    ASSERT_GT(earlierFiles.size(), 1'300u);
    auto isImage = [&newFiles](const std::string& name) {
        return name != "export_output.json" && newFiles.contains(name);
    };

    struct Moment {
        int signalNumber;
        // The tool is frozen, and then signalled, right after this many names changed.
        int changedNames;
    };
    fixture::CoreFilesAllowed coreFiles;
    for (const auto& moment : {Moment{SIGTERM, 1}, Moment{SIGINT, 400}, Moment{SIGQUIT, 650}, Moment{SIGHUP, 900}}) {
        SCOPED_TRACE(std::to_string(moment.signalNumber) + " after " + std::to_string(moment.changedNames));
        fs::remove_all(output);
        for (const auto& [name, contents] : earlierFiles) {
            fs::create_directories((output / name).parent_path());
            platform::fs::writeFile(output / name, contents);
        }
        const auto earlierTree = treeBelow(output);
        cli::FolderChanges changes(output);
        cli::StoppableToolRun tool(exportArguments(output), {.workingDirectory = workingFolder});
        ASSERT_TRUE(changes.awaitChanges(moment.changedNames, isImage));
        tool.stop();

        // Whatever the moment, each name holds its earlier file or its complete new one, and until the new output
        // file is in place the earlier one describes the folder. Where the file system cannot swap entries, the one
        // name being replaced is empty for that moment.
        bool isComplete =
            platform::fs::readFile(output / "export_output.json") != earlierFiles.at("export_output.json");
        std::vector<std::string> namesHoldingNeither;
        std::vector<std::string> emptyNames;
        for (const auto& [name, contents] : newFiles) {
            bool isEmpty = !platform::fs::exists(output / name);
            auto held = isEmpty ? "" : platform::fs::readFile(output / name);
            if (isImage(name) && held != contents && (isComplete || held != earlierFiles.at(name))) {
                (isEmpty ? emptyNames : namesHoldingNeither).push_back(name);
            }
        }
        EXPECT_TRUE(namesHoldingNeither.empty())
            << namesHoldingNeither.size() << " names, the first " << namesHoldingNeither.front();
        EXPECT_LE(emptyNames.size(), cli::renameFlagsRefused() ? 1u : 0u) << "the first " << emptyNames.front();
        auto termination = tool.endBy(moment.signalNumber);
        EXPECT_TRUE(fs::is_empty(workingFolder)) << "a core file";

        if (isComplete) {
            // Frozen late on a busy machine, or only once the run had ended: the complete output stays in the
            // earlier folders, beside the user's own, and nothing else, not even an empty folder of the run's work.
            cli::expectEndedByOrComplete(termination, moment.signalNumber);
            auto completeTree = earlierTree;
            for (const auto& [name, contents] : newFiles) {
                completeTree.at(name) = fileEntry(contents);
            }
            EXPECT_EQ(treeBelow(output), completeTree);
            continue;
        }
        EXPECT_EQ(termination.reason, platform::Process::Termination::Reason::uncaughtSignal);
        EXPECT_EQ(termination.status, moment.signalNumber);
        EXPECT_EQ(treeBelow(output), earlierTree) << "every earlier image is back, and nothing of the run is left";
    }
    if (!fixture::isCoreFileLeftOnQuit(workingFolder)) {
        GTEST_SKIP() << fixture::whyNoCoreFileShows;
    }
}

TEST_F(ExportSignalCleanup, ASketchtoolRunThatIgnoresTheSignalIsKilledBeforeTheToolEnds) {
    control.holdRuns();
    control.ignoreTermination();
    auto output = folder / "assets";

    auto termination = exportEndedBy(SIGTERM, output);

    EXPECT_EQ(termination.reason, platform::Process::Termination::Reason::uncaughtSignal);
    EXPECT_EQ(termination.status, SIGTERM);
    auto runs = control.recordedRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(isRunning(runs[0])) << "the sketchtool run outlived the tool";
    // Released, a run still alive would render its images into the output folder and end.
    control.release();
    isRunning(runs[0], std::chrono::seconds(10));
    EXPECT_FALSE(fs::exists(output));
}

// A sketchtool that leaves a helper in its process group: the run itself ends at once on the signal, its helper
// ignores it and would go on writing.
TEST_F(ExportSignalCleanup, AHelperThatASketchtoolRunLeftInItsProcessGroupDoesNotOutliveTheTool) {
    control.holdRuns();
    auto helperFile = folder / "helper.pid";
    useSketchtoolLeavingAHelper(helperFile, true);

    auto termination = exportEndedBy(SIGTERM, folder / "assets");

    EXPECT_EQ(termination.reason, platform::Process::Termination::Reason::uncaughtSignal);
    auto helper = static_cast<pid_t>(std::stol(platform::fs::readFile(helperFile)));
    bool isHelperRunning = isRunning(helper, std::chrono::seconds(2));
    if (isHelperRunning) {
        ::kill(helper, SIGKILL);
    }
    EXPECT_FALSE(isHelperRunning) << "the helper of the sketchtool run outlived the tool";
}

// The run itself ends as usual, and the export succeeds: the helper it left running in its group is ended with the
// command, so that nothing it would write comes after the tool has ended. The tool has reaped it before it ends.
TEST_F(ExportSignalCleanup, AHelperThatASketchtoolRunLeftRunningEndsWithTheSuccessfulCommand) {
    auto helperFile = folder / "helper.pid";
    useSketchtoolLeavingAHelper(helperFile, false);
    auto output = folder / "assets";

    auto run = cli::runTool(exportArguments(output));

    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput.rfind(R"({"success":true,)", 0), 0u) << run.standardOutput;
    EXPECT_TRUE(fs::exists(output / "export_output.json"));
    auto helper = static_cast<pid_t>(std::stol(platform::fs::readFile(helperFile)));
    bool isHelperRunning = isRunning(helper);
    if (isHelperRunning) {
        ::kill(helper, SIGKILL);
    }
    EXPECT_FALSE(isHelperRunning) << "the helper of the sketchtool run outlived the command";
}

} // namespace
