#include "Platform/Process.hpp"

#include "Support/RefusedStarts.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <new>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::Process;
using Reason = Process::Termination::Reason;

Process::Termination runToEnd(const std::string &executablePath, const std::vector<std::string> &arguments) {
    std::promise<Process::Termination> ended;
    auto process = Process::launch(executablePath, arguments, [&ended](Process::Termination termination) {
        ended.set_value(std::move(termination));
    });
    return ended.get_future().get();
}

Process::Termination runShell(const std::string &script, const std::vector<std::string> &parameters = {}) {
    std::vector<std::string> arguments{"-c", script, "sh"};
    arguments.insert(arguments.end(), parameters.begin(), parameters.end());
    return runToEnd("/bin/sh", arguments);
}

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ProcessTests.XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
};

TEST(ProcessTests, passesEveryArgumentUnchangedWithoutAShell) {
    std::vector<std::string> arguments{"%s|", "a b", "$HOME", "*", ";echo injected", "--context={\"a\":1}", ""};
    auto termination = runToEnd("/usr/bin/printf", arguments);

    EXPECT_EQ(termination.reason, Reason::exit);
    EXPECT_EQ(termination.status, 0);
    EXPECT_EQ(termination.standardOutput, "a b|$HOME|*|;echo injected|--context={\"a\":1}||");
}

TEST(ProcessTests, standardInputIsTheNullDevice) {
    auto termination = runShell("readlink /proc/$$/fd/0; cat");

    EXPECT_EQ(termination.status, 0);
    EXPECT_EQ(termination.standardOutput, "/dev/null\n");
}

TEST(ProcessTests, reportsTheExitStatusOrTheEndingSignalWithBothOutputs) {
    struct Case {
        std::string script;
        Reason reason;
        int status;
        std::string standardOutput;
        std::string standardError;
    };
    const std::vector<Case> cases{
        {"exit 0", Reason::exit, 0, "", ""},
        {"printf x >&2; exit 3", Reason::exit, 3, "", "x"},
        {"printf out; printf err >&2; exit 255", Reason::exit, 255, "out", "err"},
        {"printf partial; kill -TERM $$", Reason::uncaughtSignal, SIGTERM, "partial", ""},
        {"kill -INT $$", Reason::uncaughtSignal, SIGINT, "", ""},
    };
    for (const auto &expected : cases) {
        SCOPED_TRACE(expected.script);
        auto termination = runShell(expected.script);
        EXPECT_EQ(termination.reason, expected.reason);
        EXPECT_EQ(termination.status, expected.status);
        EXPECT_EQ(termination.standardOutput, expected.standardOutput);
        EXPECT_EQ(termination.standardError, expected.standardError);
    }
}

TEST(ProcessTests, drainsBothPipesWhenTheChildFillsThemOneAfterTheOther) {
    // Four times a pipe's capacity on standard error first: a reader that waited for the end of standard output
    // would leave the child blocked for ever.
    const std::size_t size = 4 * 1024 * 1024;
    auto termination =
        runShell("head -c $1 /dev/zero | tr '\\0' e >&2; head -c $1 /dev/zero | tr '\\0' o", {std::to_string(size)});

    EXPECT_EQ(termination.status, 0);
    EXPECT_EQ(termination.standardOutput, std::string(size, 'o'));
    EXPECT_EQ(termination.standardError, std::string(size, 'e'));
}

TEST(ProcessTests, keepsOutputWrittenJustBeforeTheChildEnds) {
    auto termination = runShell("head -c 100000 /dev/zero | tr '\\0' z; exec printf end");

    EXPECT_EQ(termination.standardOutput, std::string(100000, 'z') + "end");
}

TEST(ProcessTests, aDescendantHoldingThePipesDoesNotHoldBackTheResult) {
    TemporaryFolder folder;
    auto gate = folder.path() / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);

    // The background reader waits in open() until the gate gets a writer, keeping both pipes open meanwhile.
    auto termination = runShell("cat \"$1\" & printf started", {gate.string()});
    int writer = ::open(gate.c_str(), O_WRONLY);
    ::close(writer);

    EXPECT_EQ(termination.status, 0);
    EXPECT_EQ(termination.standardOutput, "started");
}

TEST(ProcessTests, anExecutableThatCannotStartIsALaunchErrorNotACrash) {
    TemporaryFolder folder;
    auto notExecutable = folder.path() / "plain.txt";
    { std::ofstream(notExecutable) << "text"; }
    struct Case {
        std::string path;
        int errorNumber;
    };
    for (const auto &expected : {Case{(folder.path() / "missing").string(), ENOENT},
                                 Case{notExecutable.string(), EACCES}, Case{folder.path().string(), EACCES}}) {
        SCOPED_TRACE(expected.path);
        bool handlerCalled = false;
        try {
            Process::launch(expected.path, {}, [&handlerCalled](Process::Termination) { handlerCalled = true; });
            ADD_FAILURE() << "launched";
        } catch (const Process::LaunchError &error) {
            EXPECT_EQ(error.errorNumber(), expected.errorNumber);
            EXPECT_EQ(error.domain(), "NSPOSIXErrorDomain");
            EXPECT_NE(error.message().find(expected.path), std::string::npos);
        }
        EXPECT_FALSE(handlerCalled);
    }
}

// Launching a child that the system refuses fails as a shortage of memory, calls no handler and leaves no child.
void expectShortageOfMemory() {
    bool handlerCalled = false;
    EXPECT_THROW(
        Process::launch("/bin/sleep", {"60"}, [&handlerCalled](Process::Termination) { handlerCalled = true; }),
        std::bad_alloc);
    EXPECT_FALSE(handlerCalled);
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child was left behind";
    EXPECT_EQ(errno, ECHILD);
}

// The system's refusal for want of memory or process slots is no fault of the executable's.
TEST(ProcessTests, aChildThatCannotBeStartedForWantOfMemoryOrProcessSlotsIsAShortageOfMemory) {
    for (int errorNumber : {EAGAIN, ENOMEM}) {
        SCOPED_TRACE(errorNumber);
        fixture::RefusedSpawns refused(errorNumber);
        expectShortageOfMemory();
        EXPECT_EQ(refused.refused(), 1);
    }
    SCOPED_TRACE("no thread to collect the outputs");
    fixture::RefusedThreadStarts refused;
    expectShortageOfMemory();
    EXPECT_EQ(refused.refused(), 1);
}

TEST(ProcessTests, interruptEndsARunningChildWithSIGINT) {
    TemporaryFolder folder;
    auto gate = folder.path() / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    std::promise<Process::Termination> ended;
    auto process = Process::launch("/bin/cat", {gate.string()}, [&ended](Process::Termination termination) {
        ended.set_value(std::move(termination));
    });
    EXPECT_TRUE(process->isRunning());

    process->interrupt();
    auto termination = ended.get_future().get();

    EXPECT_EQ(termination.reason, Reason::uncaughtSignal);
    EXPECT_EQ(termination.status, SIGINT);
    EXPECT_FALSE(process->isRunning());
    process->interrupt();
}

TEST(ProcessTests, aChildStartsWithDefaultSignalHandlingEvenWhenWeIgnoreSIGINT) {
    TemporaryFolder folder;
    auto gate = folder.path() / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ::sigaction(SIGINT, &ignore, &previous);

    std::promise<Process::Termination> ended;
    auto process = Process::launch("/bin/cat", {gate.string()}, [&ended](Process::Termination termination) {
        ended.set_value(std::move(termination));
    });
    ::sigaction(SIGINT, &previous, nullptr);
    process->interrupt();

    EXPECT_EQ(ended.get_future().get().status, SIGINT);
}

} // namespace

