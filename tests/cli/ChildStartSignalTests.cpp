// A signal that comes as the tool sets itself up, or as it starts a child, which the stand-in HeldStart
// (tests/fakes/HeldStart.cpp) holds at that moment: the run ends by it as at any later moment, leaving no core file, no
// process and nothing of the dump, or, where the tool was started to ignore the signal, completes as though none had
// come.

#include "cli/DumpCommandFixture.hpp"
#include "cli/StoppableToolRun.hpp"
#include "cli/ToolRun.hpp"

#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/CoreFiles.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tool started as a script starts it, through a shell: in the foreground, or in the background, where the shell has
// it ignore SIGQUIT, as a script's background jobs do. The tool is signalled through a descriptor of its own, and its
// process group by its number while the test knows the tool is running.
class ScriptedToolRun {
public:
    ScriptedToolRun(const std::vector<std::string>& arguments, bool inTheBackground, const fs::path& workingFolder)
        : process_(platform::Process::launch(
              "/bin/sh", shellArguments(arguments, inTheBackground),
              [this](platform::Process::Termination termination) { ended_.set_value(std::move(termination)); },
              {.workingDirectory = workingFolder})),
          processDescriptor_(static_cast<int>(::syscall(SYS_pidfd_open, process_->processIdentifier(), 0))) {
        EXPECT_GE(processDescriptor_, 0) << "the tool ended before the test could watch it";
    }
    // A run the test left early is killed, with what runs in its group, so that it reports its end to nobody.
    ~ScriptedToolRun() {
        if (termination_.valid()) {
            if (!hasEnded()) {
                signalGroup(SIGKILL);
            }
            signal(SIGKILL);
            termination_.wait();
        }
        ::close(processDescriptor_);
    }
    ScriptedToolRun(const ScriptedToolRun&) = delete;
    ScriptedToolRun& operator=(const ScriptedToolRun&) = delete;

    void signal(int signalNumber) const {
        ::syscall(SYS_pidfd_send_signal, processDescriptor_, signalNumber, nullptr, 0);
    }

    // For a moment at which the tool runs: held, or waiting for a held child.
    void signalGroup(int signalNumber) const { ::kill(-process_->processIdentifier(), signalNumber); }

    platform::Process::Termination await() { return termination_.get(); }

private:
    static std::vector<std::string> shellArguments(const std::vector<std::string>& arguments, bool inTheBackground) {
        auto command = cli::toolCommand(arguments);
        std::vector<std::string> shell{"-c", std::string(inTheBackground ? "trap '' QUIT; " : "") + "exec \"$@\"", "sh",
                                       command.executable};
        shell.insert(shell.end(), command.arguments.begin(), command.arguments.end());
        return shell;
    }

    bool hasEnded() const {
        pollfd ended{processDescriptor_, POLLIN, 0};
        return ::poll(&ended, 1, 0) != 0;
    }

    std::promise<platform::Process::Termination> ended_;
    std::future<platform::Process::Termination> termination_ = ended_.get_future();
    std::shared_ptr<platform::Process> process_;
    int processDescriptor_;
};

// Whether no process of the group is left within ten seconds, none ended and unreaped either.
bool isGroupGoneSoon(pid_t group) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::kill(-group, 0) == 0 || errno != ESRCH) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A dump that detaches through the fake sketchtool ("2025"), its first child, before it unpacks the document, run in a
// working folder of its own, where a core file would be left.
class SignalAsItStarts : public dumptest::DumpCommand {
protected:
    void SetUp() override {
        DumpCommand::SetUp();
        if (IsSkipped()) {
            return;
        }
        toolEnvironment.set("LD_PRELOAD", HELD_START_LIBRARY);
        toolEnvironment.set("QUARVEL_TEST_HOLD_FOLDER", holdFolder.string());
        directives("2025").write(directivesFile, fixture::PlistFormat::binary);
    }

    // A fresh run, held at the moment until release, watched from before it starts.
    struct HeldRun {
        HeldRun(const fs::path& holdFolder, const std::vector<std::string>& arguments, bool inTheBackground,
                const fs::path& workingFolder)
            : changes(holdFolder), tool(arguments, inTheBackground, workingFolder) {}

        cli::FolderChanges changes;
        ScriptedToolRun tool;
    };

    std::unique_ptr<HeldRun> startHeld(const char* moment, bool inTheBackground) {
        for (const auto& used : {holdFolder, temporaryDirectory, workingFolder}) {
            fs::remove_all(used);
            fs::create_directories(used);
        }
        toolEnvironment.set("QUARVEL_TEST_HOLD_MOMENT", moment);
        return std::make_unique<HeldRun>(holdFolder,
                                         std::vector<std::string>{"dump", temporaryDirectory.string(),
                                                                  directivesFile.string(),
                                                                  "--use-symbol-instance-names", "false"},
                                         inTheBackground, workingFolder);
    }

    // Waits until the held process has made itself known, and returns its process identifier; none after half a
    // minute without it.
    std::optional<pid_t> awaitHeld(HeldRun& run) {
        if (!run.changes.awaitChanges(1, [](const std::string& name) { return name == "held"; })) {
            return std::nullopt;
        }
        return static_cast<pid_t>(std::stol(platform::fs::readFile(holdFolder / "held")));
    }

    void release() { platform::fs::writeFile(holdFolder / "released", ""); }

    // No core file, no process of the held one's group, and of the dump nothing, or, where it completed, its output:
    // the detached document and the unpacked folder.
    void expectNothingLeft(const platform::Process::Termination& termination, pid_t held) {
        EXPECT_TRUE(fs::is_empty(workingFolder)) << "a core file";
        EXPECT_TRUE(isGroupGoneSoon(held)) << "a process of the group of " << held;
        std::vector<std::string> extensions;
        for (const auto& entry : fs::directory_iterator(temporaryDirectory)) {
            extensions.push_back(entry.path().extension().string());
        }
        std::sort(extensions.begin(), extensions.end());
        bool completed = termination.standardOutput.starts_with(R"({"success":true,)");
        auto expected = completed ? std::vector<std::string>{".sketch", ".unzip"} : std::vector<std::string>{};
        EXPECT_EQ(extensions, expected);
    }

    fs::path holdFolder = folder / "hold";
    fs::path workingFolder = folder / "working";
    fs::path directivesFile = folder / "directives.plist";
    fixture::CoreFilesAllowed coreFiles;
};

// Ctrl-\ at a terminal signals every process of the foreground group, the child that has not left the tool's group yet
// as well, with every signal blocked. The tool takes the signal and ends by it; the child discards it and runs
// sketchtool, which the tool then ends. Started in the background by a script, the tool ignores the signal, and the
// child, which discards it all the same, runs sketchtool, and the dump completes.
TEST_F(SignalAsItStarts, ToTheGroupWhileAChildStartsEndsTheRunLeavingNothingOrIsIgnoredWithTheTool) {
    for (bool inTheBackground : {false, true}) {
        SCOPED_TRACE(inTheBackground ? "started in the background, ignoring SIGQUIT" : "started in the foreground");
        auto run = startHeld("childStart", inTheBackground);
        auto held = awaitHeld(*run);
        ASSERT_TRUE(held) << "the tool started no child";

        run->tool.signalGroup(SIGQUIT);
        release();
        auto termination = run->tool.await();

        if (inTheBackground) {
            EXPECT_EQ(termination.reason, platform::Process::Termination::Reason::exit);
            EXPECT_TRUE(termination.standardOutput.starts_with(R"({"success":true,)")) << termination.standardOutput;
        } else {
            EXPECT_EQ(termination.reason, platform::Process::Termination::Reason::uncaughtSignal);
            EXPECT_EQ(termination.status, SIGQUIT);
            EXPECT_EQ(termination.standardOutput, "");
        }
        expectNothingLeft(termination, *held);
    }
    if (!fixture::isCoreFileLeftOnQuit(workingFolder)) {
        GTEST_SKIP() << fixture::whyNoCoreFileShows;
    }
}

// SIGQUIT while the tool sets its allocator up, as its main begins, and at a few moments just after, before and while
// it starts the thread that takes the signals: the run ends by it as at any later moment. Sent once the run has
// ended, it reaches nothing, and what a run that completed first leaves is checked on every run too.
TEST_F(SignalAsItStarts, AsTheToolSetsItselfUpEndsTheRunLeavingNothing) {
    enum class When { whileHeld, afterRelease, afterTheEnd };
    struct Moment {
        const char* name;
        When when;
        std::chrono::microseconds afterRelease{0};
    };
    const Moment moments[] = {
        {"while the allocator is set up", When::whileHeld},
        {"right after", When::afterRelease, std::chrono::microseconds(0)},
        {"100 µs after", When::afterRelease, std::chrono::microseconds(100)},
        {"1 ms after", When::afterRelease, std::chrono::microseconds(1000)},
        {"once the run has ended", When::afterTheEnd},
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.name);
        auto run = startHeld("allocatorSetUp", false);
        auto held = awaitHeld(*run);
        ASSERT_TRUE(held) << "the tool never set its allocator up";

        std::optional<platform::Process::Termination> ended;
        if (moment.when == When::whileHeld) {
            run->tool.signal(SIGQUIT);
            release();
        } else {
            release();
            if (moment.when == When::afterTheEnd) {
                ended = run->tool.await();
            } else {
                std::this_thread::sleep_for(moment.afterRelease);
            }
            run->tool.signal(SIGQUIT);
        }
        auto termination = ended ? std::move(*ended) : run->tool.await();

        cli::expectEndedByOrComplete(termination, SIGQUIT);
        expectNothingLeft(termination, *held);
    }
    if (!fixture::isCoreFileLeftOnQuit(workingFolder)) {
        GTEST_SKIP() << fixture::whyNoCoreFileShows;
    }
}

} // namespace
