#include "Platform/Process.hpp"

#include "Platform/OpenFileShortage.hpp"
#include "Platform/SignalCleanup.hpp"

#include "Support/CoreFiles.hpp"
#include "Support/DescriptorsUsedUp.hpp"
#include "Support/LittleAddressSpace.hpp"
#include "Support/RefusedStarts.hpp"
#include "Support/ReplacedSeam.hpp"
#include "Support/SanitizedBuild.hpp"
#include "Support/SystemCallFilter.hpp"
#include "cli/ProcessLimit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <new>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

using fixture::DescriptorsUsedUp;
using platform::Process;
using Reason = Process::Termination::Reason;

Process::Termination runToEnd(const std::string &executablePath, const std::vector<std::string> &arguments,
                              const Process::LaunchOptions &options = {}) {
    std::promise<Process::Termination> ended;
    auto process = Process::launch(
        executablePath, arguments,
        [&ended](Process::Termination termination) { ended.set_value(std::move(termination)); }, options);
    return ended.get_future().get();
}

Process::Termination runShell(const std::string &script, const std::vector<std::string> &parameters = {},
                              const Process::LaunchOptions &options = {}) {
    std::vector<std::string> arguments{"-c", script, "sh"};
    arguments.insert(arguments.end(), parameters.begin(), parameters.end());
    return runToEnd("/bin/sh", arguments, options);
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

struct Limit {
    rlim_t soft;
    rlim_t hard;

    bool operator==(const Limit &) const = default;
    friend std::ostream &operator<<(std::ostream &stream, const Limit &limit) {
        return stream << limit.soft << "/" << limit.hard;
    }
};

// A limit as /proc/<pid>/limits lists it.
Limit listedLimit(const std::string &listing, const std::string &name) {
    auto line = listing.find("\n" + name + "  ");
    EXPECT_NE(line, std::string::npos) << name << " in " << listing;
    std::istringstream fields(listing.substr(line + name.size() + 1));
    std::string soft;
    std::string hard;
    fields >> soft >> hard;
    auto value = [](const std::string &text) { return text == "unlimited" ? RLIM_INFINITY : std::stoull(text); };
    return {value(soft), value(hard)};
}

Limit ownLimit(int resource) {
    rlimit limit{};
    ::getrlimit(resource, &limit);
    return {limit.rlim_cur, limit.rlim_max};
}

// What a child asked for a limit of at most `most` should hold.
Limit lowered(const Limit &own, std::optional<std::uint64_t> most) {
    if (!most) {
        return own;
    }
    return {std::min<rlim_t>(own.soft, *most), std::min<rlim_t>(own.hard, *most)};
}

// What a child asked for a limit on file sizes of `most` should hold: that, soft and hard, within this process's hard
// limit, whatever its soft one.
Limit withinHardLimit(const Limit &own, std::optional<std::uint64_t> most) {
    if (!most) {
        return own;
    }
    auto limit = std::min<rlim_t>(own.hard, *most);
    return {limit, limit};
}

// This process's soft limit on file sizes lies below some of the limits asked for, to which the child's soft limit is
// raised within the hard one.
TEST(ProcessTests, aChildTakesTheFileAndCoreSizeLimitsAskedAtMostWhileThisProcessKeepsItsOwn) {
    constexpr std::uint64_t ownSoftFileSize = 8 << 20;
    fixture::ProcessLimit ownFileSize(RLIMIT_FSIZE, ownSoftFileSize);
    struct Case {
        const char *name;
        Process::LaunchOptions options;
    };
    const Case cases[] = {
        {"none", {}},
        {"file size", {.fileSizeLimit = 1 << 20}},
        {"no core file", {.coreFileSizeLimit = 0}},
        {"both", {.fileSizeLimit = 4096, .coreFileSizeLimit = 1 << 20}},
        {"file size above this process's soft limit", {.fileSizeLimit = 2 * ownSoftFileSize}},
        {"above every limit",
         {.fileSizeLimit = std::numeric_limits<std::uint64_t>::max(),
          .coreFileSizeLimit = std::numeric_limits<std::uint64_t>::max()}},
    };
    const auto fileSize = ownLimit(RLIMIT_FSIZE);
    const auto coreFileSize = ownLimit(RLIMIT_CORE);
    for (const auto &expected : cases) {
        SCOPED_TRACE(expected.name);
        auto termination = runToEnd("/bin/cat", {"/proc/self/limits"}, expected.options);

        ASSERT_EQ(termination.status, 0) << termination.standardError;
        EXPECT_EQ(listedLimit(termination.standardOutput, "Max file size"),
                  withinHardLimit(fileSize, expected.options.fileSizeLimit));
        EXPECT_EQ(listedLimit(termination.standardOutput, "Max core file size"),
                  lowered(coreFileSize, expected.options.coreFileSizeLimit));
        EXPECT_EQ(ownLimit(RLIMIT_FSIZE), fileSize);
        EXPECT_EQ(ownLimit(RLIMIT_CORE), coreFileSize);
    }
}

// A child asked to keep the owner's rights has this process's mask of modes without the owner's part; one not asked
// has the mask as it stands; this process keeps its own either way.
TEST(ProcessTests, aChildAskedToKeepTheOwnersRightsHasAMaskThatTakesNoneOfThem) {
    struct Case {
        mode_t own;
        bool keepsOwnerRights;
        const char *printed;
    };
    const Case cases[] = {
        {0777, true, "0077\n"}, {0477, true, "0077\n"}, {0022, true, "0022\n"},
        {0777, false, "0777\n"}, {0022, false, "0022\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.own << (c.keepsOwnerRights ? " keeping" : ""));
        auto previous = ::umask(c.own);
        auto termination = runToEnd("/bin/sh", {"-c", "umask"}, {.keepsOwnerRights = c.keepsOwnerRights});
        EXPECT_EQ(::umask(previous), c.own);
        ASSERT_EQ(termination.status, 0) << termination.standardError;
        EXPECT_EQ(termination.standardOutput, c.printed);
    }
}

// Another thread looks at this process's limits all the while children given limits start one after the other: they
// never change, not even for a moment.
TEST(ProcessTests, thisProcesssLimitsNeverChangeWhileChildrenGivenLimitsStart) {
    const auto fileSize = ownLimit(RLIMIT_FSIZE);
    const auto coreFileSize = ownLimit(RLIMIT_CORE);
    std::atomic<bool> isStarting{true};
    std::atomic<long> looks{0};
    std::atomic<long> changes{0};
    std::thread watcher([&] {
        while (isStarting) {
            if (ownLimit(RLIMIT_FSIZE) != fileSize || ownLimit(RLIMIT_CORE) != coreFileSize) {
                ++changes;
            }
            ++looks;
        }
    });
    while (looks == 0) {
        std::this_thread::yield();
    }
    auto looksBefore = looks.load();
    for (int start = 0; start < 100; ++start) {
        EXPECT_EQ(runToEnd("/bin/true", {}, {.fileSizeLimit = 1024, .coreFileSizeLimit = 0}).status, 0);
    }
    auto looksDuring = looks.load() - looksBefore;
    isStarting = false;
    watcher.join();

    EXPECT_GT(looksDuring, 0) << "the watcher never looked while children started";
    EXPECT_EQ(changes.load(), 0);
}

class ChildFileSizeLimit : public ::testing::Test {
protected:
    static constexpr std::uint64_t limit = 1 << 20;

    // Has a child write twice the limit into the file.
    static Process::Termination writeTwiceTheLimit(const std::filesystem::path &file,
                                                   const Process::LaunchOptions &options) {
        return runShell("exec head -c $1 /dev/zero > \"$2\"", {std::to_string(2 * limit), file}, options);
    }

    TemporaryFolder folder_;
};

// This process ignores SIGXFSZ, as the tool does; the child's is at its default all the same.
TEST_F(ChildFileSizeLimit, aChildWritingPastItsLimitEndsBySIGXFSZThereAndTheLimitIsItsAlone) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ::sigaction(SIGXFSZ, &ignore, &previous);
    auto limited = writeTwiceTheLimit(folder_.path() / "limited", {.fileSizeLimit = limit});
    auto unlimited = writeTwiceTheLimit(folder_.path() / "unlimited", {});
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(limited.reason, Reason::uncaughtSignal);
    EXPECT_EQ(limited.status, SIGXFSZ);
    EXPECT_EQ(std::filesystem::file_size(folder_.path() / "limited"), limit);
    EXPECT_EQ(unlimited.status, 0);
    EXPECT_EQ(std::filesystem::file_size(folder_.path() / "unlimited"), 2 * limit);
}

// Unzip started with a file-size limit, as dump starts it, follows what the archive's data expand to: where they expand
// past the limit, it stops there, ended by the signal or failing on the short write that reaches it, whichever its
// writes meet first.
TEST_F(ChildFileSizeLimit, unzipStartedWithALimitStopsWhereAMemberExpandsPastIt) {
    auto made = runShell("cd \"$1\" && head -c $2 /dev/zero > zeros && zip -q zeros.zip zeros && rm zeros",
                         {folder_.path(), std::to_string(2 * limit)});
    ASSERT_EQ(made.status, 0) << made.standardError;

    auto termination =
        runToEnd("/usr/bin/unzip", {(folder_.path() / "zeros.zip").string(), "-d", (folder_.path() / "out").string()},
                 {.fileSizeLimit = limit});

    bool endedBySignal = termination.reason == Reason::uncaughtSignal;
    EXPECT_TRUE(endedBySignal ? termination.status == SIGXFSZ : termination.status != 0) << termination.standardError;
    EXPECT_LE(std::filesystem::file_size(folder_.path() / "out" / "zeros"), limit);
}

// Each entry of the environment on a line of its own, as env prints them.
std::string linesOf(char *const *environment) {
    std::string lines;
    for (; *environment != nullptr; ++environment) {
        lines += std::string(*environment) + "\n";
    }
    return lines;
}

TEST(ProcessTests, aChildGivenAnEnvironmentHasThatOneAloneAndOtherwiseThisProcesssOwn) {
    struct Case {
        const char *name;
        std::optional<std::vector<std::string>> environment;
        std::string printed;
    };
    const Case cases[] = {
        {"given", std::vector<std::string>{"A=1", "B=two words", "EMPTY=", "PATH=/nowhere"},
         "A=1\nB=two words\nEMPTY=\nPATH=/nowhere\n"},
        {"given empty", std::vector<std::string>{}, ""},
        {"inherited", std::nullopt, linesOf(environ)},
    };
    for (const auto &expected : cases) {
        SCOPED_TRACE(expected.name);
        auto termination = runToEnd("/usr/bin/env", {}, {.environment = expected.environment});
        EXPECT_EQ(termination.status, 0) << termination.standardError;
        EXPECT_EQ(termination.standardOutput, expected.printed);
    }
}

TEST(ProcessTests, aChildStartsInTheWorkingDirectoryGivenAndOtherwiseInThisProcesssOwn) {
    TemporaryFolder folder;
    auto given = runToEnd("/usr/bin/readlink", {"/proc/self/cwd"}, {.workingDirectory = folder.path()});
    auto inherited = runToEnd("/usr/bin/readlink", {"/proc/self/cwd"});

    EXPECT_EQ(given.standardOutput, std::filesystem::canonical(folder.path()).string() + "\n");
    EXPECT_EQ(inherited.standardOutput, std::filesystem::current_path().string() + "\n");
}

TEST(ProcessTests, aWorkingDirectoryTheChildCannotEnterFailsTheLaunchWithNoChildLeft) {
    TemporaryFolder folder;
    auto file = folder.path() / "file";
    { std::ofstream(file) << "text"; }
    struct Case {
        std::filesystem::path workingDirectory;
        int errorNumber;
    };
    for (const auto &expected : {Case{folder.path() / "missing", ENOENT}, Case{file, ENOTDIR}}) {
        SCOPED_TRACE(expected.workingDirectory);
        bool handlerCalled = false;
        try {
            Process::launch("/bin/true", {}, [&handlerCalled](Process::Termination) { handlerCalled = true; },
                            {.workingDirectory = expected.workingDirectory});
            ADD_FAILURE() << "launched";
        } catch (const Process::LaunchError &error) {
            EXPECT_EQ(error.errorNumber(), expected.errorNumber);
        }
        EXPECT_FALSE(handlerCalled);
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child was left behind";
        EXPECT_EQ(errno, ECHILD);
    }
}

// The child reads descriptor 3, and lists the descriptors its shell holds and what its standard input is; it writes
// to standard error as well.
const std::string descriptorReport = "cat <&3; ls /proc/$$/fd; readlink /proc/$$/fd/0; printf error >&2";

// Starts the child that reports its descriptors, given the descriptor that holds "inherited\n", and tells how its
// report differs from what it should be, 0 where it does not. This process keeps its descriptor.
int reportedDescriptorsDiffer(int inherited) {
    auto termination = runShell(descriptorReport, {}, {.inheritedDescriptor = inherited});
    if (termination.standardOutput != "inherited\n0\n1\n2\n3\n/dev/null\n") {
        return 1;
    }
    if (termination.standardError != "error") {
        return 2;
    }
    char kept[16];
    return ::pread(inherited, kept, sizeof kept, 0) == 10 ? 0 : 3;
}

// Opens the file at the place, close-on-exec, as this process opens every file.
int openAt(const std::filesystem::path &file, int place) {
    int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor != place) {
        ::dup3(descriptor, place, O_CLOEXEC);
        ::close(descriptor);
    }
    return place;
}

void closeStandardDescriptors() {
    for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        ::close(descriptor);
    }
}

// The descriptors a child is given may lie anywhere in this process, even on the places they take in the child: with
// the standard descriptors closed, the pipes to the child take their places. Each arrangement runs in a process of its
// own, which makes and removes the file.
TEST(ProcessTests, aChildHoldsTheInheritedDescriptorAs3AndNoOtherAbove2WhereverTheyLieHere) {
    struct Case {
        const char *name;
        // Arranges the descriptors, and returns the one the child inherits, which holds the file.
        std::function<int(const std::filesystem::path &file)> arrange;
    };
    const Case cases[] = {
        {"above the places, beside one that stays open across exec",
         [](const std::filesystem::path &file) {
             ::open("/dev/null", O_RDONLY);
             return ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
         }},
        {"the inherited one at 3, the output's pipe at 1",
         [](const std::filesystem::path &file) {
             closeStandardDescriptors();
             return openAt(file, 3);
         }},
        {"the inherited one at 1, the output's pipe at 2",
         [](const std::filesystem::path &file) {
             closeStandardDescriptors();
             return openAt(file, STDOUT_FILENO);
         }},
    };
    for (const auto &arrangement : cases) {
        SCOPED_TRACE(arrangement.name);
        fixture::expectInFreshProcess(
            [&arrangement] {
                TemporaryFolder folder;
                auto file = folder.path() / "inherited";
                { std::ofstream(file) << "inherited\n"; }
                return reportedDescriptorsDiffer(arrangement.arrange(file));
            },
            0);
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

// Descriptors that another thread of this process holds for a moment, as the C library holds one while it reads the
// list of processors for a thread's first memory arena: taken from the spare ones, and given back, if the test says
// so, at the pause of a start that found none left.
class DescriptorsHeldElsewhere {
public:
    DescriptorsHeldElsewhere(int count, bool isGivenBackAtThePause)
        : seam_(Process::shortagePausing, isGivenBackAtThePause ? giveBack : keep) {
        pauses().clear();
        for (int taken = 0; taken < count; ++taken) {
            held().push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
            EXPECT_GE(held().back(), 0);
        }
    }
    ~DescriptorsHeldElsewhere() { giveBack({}); }
    DescriptorsHeldElsewhere(const DescriptorsHeldElsewhere &) = delete;
    DescriptorsHeldElsewhere &operator=(const DescriptorsHeldElsewhere &) = delete;

    // The pauses the starts went through, without waiting for them.
    static const std::vector<std::chrono::milliseconds> &pausesTaken() { return pauses(); }

private:
    static std::vector<int> &held() {
        static std::vector<int> descriptors;
        return descriptors;
    }
    static std::vector<std::chrono::milliseconds> &pauses() {
        static std::vector<std::chrono::milliseconds> taken;
        return taken;
    }
    static void keep(std::chrono::milliseconds pause) { pauses().push_back(pause); }
    static void giveBack(std::chrono::milliseconds pause) {
        keep(pause);
        for (int descriptor : held()) {
            ::close(descriptor);
        }
        held().clear();
    }

    fixture::ReplacedSeam<Process::ShortagePausing> seam_;
};

// The pipes to the child, its standard input and the descriptor that names it all need descriptors of this process.
// With no child holding any, the start waits about a second for descriptors held elsewhere for a moment, and then
// fails.
TEST(ProcessTests, aChildThatCannotBeStartedForWantOfDescriptorsIsAShortageOfOpenFiles) {
    bool handlerCalled = false;
    {
        DescriptorsUsedUp usedUp;
        DescriptorsHeldElsewhere noneComesBack(0, false);
        EXPECT_THROW(
            Process::launch("/bin/true", {}, [&handlerCalled](Process::Termination) { handlerCalled = true; }),
            platform::OpenFileShortage);
        std::chrono::milliseconds waited{};
        for (auto pause : DescriptorsHeldElsewhere::pausesTaken()) {
            waited += pause;
        }
        EXPECT_GE(waited, std::chrono::milliseconds(500));
        EXPECT_LE(waited, std::chrono::seconds(2));
    }
    EXPECT_FALSE(handlerCalled);
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child was left behind";
}

// No child holds a descriptor, yet another thread holds all but one of the spare ones for a moment: the start that
// finds too few left is tried again once that moment has passed, instead of failing as though none would come back.
TEST(ProcessTests, aStartThatFindsTheSpareDescriptorsHeldElsewhereForAMomentStartsOnceTheyAreBack) {
    DescriptorsUsedUp usedUp(5);
    DescriptorsHeldElsewhere forAMoment(4, true);

    auto termination = runToEnd("/bin/true", {});

    EXPECT_EQ(termination.status, 0);
    EXPECT_EQ(DescriptorsHeldElsewhere::pausesTaken().size(), 1U);
}

// Each running child holds three descriptors of this process, which its end gives back: a start that finds none left
// waits for the running children to end, and starts then. Two must end before there are enough for it.
TEST(ProcessTests, aChildThatFindsNoDescriptorLeftStartsOnceRunningChildrenHaveEnded) {
    // The running children are still running once the descriptors are used up: under a sanitizer, where a start takes
    // a good part of a second on a busy machine, they run longer.
    const std::string running = fixture::isSanitizedBuild ? "3" : "0.5";
    std::promise<Process::Termination> firstEnded;
    std::promise<Process::Termination> secondEnded;
    auto first = Process::launch("/bin/sleep", {running}, [&firstEnded](Process::Termination termination) {
        firstEnded.set_value(std::move(termination));
    });
    auto second = Process::launch("/bin/sleep", {running}, [&secondEnded](Process::Termination termination) {
        secondEnded.set_value(std::move(termination));
    });
    std::promise<Process::Termination> lastEnded;
    {
        DescriptorsUsedUp usedUp;
        Process::launch("/bin/true", {}, [&lastEnded](Process::Termination termination) {
            lastEnded.set_value(std::move(termination));
        });
    }

    EXPECT_EQ(lastEnded.get_future().get().status, 0);
    EXPECT_EQ(firstEnded.get_future().get().status, 0);
    EXPECT_EQ(secondEnded.get_future().get().status, 0);
}

// Room for one start at a time: a start never fails because another one holds the descriptors it needs for a moment.
TEST(ProcessTests, childrenStartedAllAtOnceWithRoomForOneStartAllRun) {
    constexpr int count = 16;
    std::vector<std::future<int>> statuses;
    {
        DescriptorsUsedUp usedUp(5);
        for (int run = 0; run < count; ++run) {
            statuses.push_back(std::async(std::launch::async, [] { return runToEnd("/bin/true", {}).status; }));
        }
        for (auto &status : statuses) {
            status.wait();
        }
    }
    for (auto &status : statuses) {
        EXPECT_EQ(status.get(), 0);
    }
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

// What the test's start of a child hands on to: the start it replaced, the function the child runs, and the test's own
// step that comes first in the child.
Process::ChildSpawning startBeforeTheTestsStep = nullptr;
int (*childMainAfterTheTestsStep)(void *) = nullptr;
void (*testsStepInTheChild)() = nullptr;

int runTheTestsStepFirst(void *argument) {
    testsStepInTheChild();
    return childMainAfterTheTestsStep(argument);
}

pid_t startWithTheTestsStepFirst(int (*childMain)(void *), void *stackTop, int flags, void *argument) {
    childMainAfterTheTestsStep = childMain;
    return startBeforeTheTestsStep(runTheTestsStepFirst, stackTop, flags, argument);
}

// Has the children started in one scope take a step of the test's own first, as they are created, before their own
// first step. The step runs in this process's memory, and makes nothing but system calls.
class TestsStepInTheChild {
public:
    explicit TestsStepInTheChild(void (*step)()) : seam_(Process::childSpawning, startWithTheTestsStepFirst) {
        startBeforeTheTestsStep = seam_.previous();
        testsStepInTheChild = step;
    }

private:
    fixture::ReplacedSeam<Process::ChildSpawning> seam_;
};

int signalSentToTheChild = 0;

void signalItself() {
    ::kill(::getpid(), signalSentToTheChild);
}

// Until a child leads a session of its own, a signal sent to this process's group (Ctrl-C or Ctrl-\ at a terminal)
// reaches the child too, and waits there, blocked, whether this process takes the signal or ignores it. Each signal
// that would end the child, sent to it at that moment, is discarded, and the executable runs.
TEST(ProcessTests, aSignalThatReachesAChildBeforeItLeadsAGroupOfItsOwnIsDiscardedAndTheExecutableRuns) {
    TestsStepInTheChild step(signalItself);
    for (int signalNumber : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signalNumber));
        signalSentToTheChild = signalNumber;

        auto termination = runShell("exit 7");

        EXPECT_EQ(termination.reason, Reason::exit);
        EXPECT_EQ(termination.status, 7);
    }
}

// The folder the child works in, and the filter that ends it at one system call.
const char *childFolder = nullptr;
sock_fprog endingFilter{};

// The child's exit status where it cannot enter the folder or take the filter.
constexpr int unfilteredChild = 125;

void enterTheFolderUnderTheFilter() {
    if (::chdir(childFolder) != 0 || ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &endingFilter) != 0) {
        ::_exit(unfilteredChild);
    }
}

// Whatever ends a child before it starts the executable leaves no core file, though this process allows one: the child
// runs in this process's memory until then, which the file would hold. Here a system call filter ends it with SIGSYS,
// as a service manager's filter would: at its first step of its own (setsid), and as it unblocks its signals, its last
// step before it takes the limit it starts the executable with. The child works in a folder of its own, where its core
// file would be left.
TEST(ProcessTests, aChildEndedBeforeItStartsTheExecutableLeavesNoCoreFile) {
    if (auto reason = fixture::whySystemCallsCannotBeFiltered()) {
        GTEST_SKIP() << *reason;
    }
    fixture::CoreFilesAllowed coreFiles;
    TemporaryFolder folder;
    childFolder = folder.path().c_str();
    struct Case {
        const char *step;
        unsigned call;
    };
    for (const auto &ended : {Case{"setsid", __NR_setsid}, Case{"unblocking the signals", __NR_rt_sigprocmask}}) {
        SCOPED_TRACE(ended.step);
        std::array<sock_filter, 7> instructions{{
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ended.call, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        }};
        endingFilter = {static_cast<unsigned short>(instructions.size()), instructions.data()};
        TestsStepInTheChild step(enterTheFolderUnderTheFilter);

        auto termination = runToEnd("/bin/true", {});

        ASSERT_NE(termination.status, unfilteredChild) << "the child could not take the filter";
        EXPECT_EQ(termination.reason, Reason::uncaughtSignal);
        EXPECT_EQ(termination.status, SIGSYS);
        EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "a core file";
        for (const auto &entry : std::filesystem::directory_iterator(folder.path())) {
            std::filesystem::remove(entry.path());
        }
    }
    if (!fixture::isCoreFileLeftOnQuit(folder.path())) {
        GTEST_SKIP() << fixture::whyNoCoreFileShows;
    }
}

// Run from a terminal, a child that could reach the terminal would stop to read from it (unzip asks it for the password
// of an encrypted member), and be stopped for ever, reading from the background. So this process is given a terminal
// of its own, and the children it starts must find none.
int startChildrenFromATerminal() {
    int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (::setsid() < 0 || terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) {
        return 10;
    }
    int side = ::open(::ptsname(terminal), O_RDWR);
    if (side < 0 || ::ioctl(side, TIOCSCTTY, 0) != 0 || ::open("/dev/tty", O_RDONLY) < 0) {
        return 11;
    }
    if (runShell("exec 3</dev/tty").status == 0) {
        return 12;
    }
    TemporaryFolder folder;
    auto made = runShell("cd \"$1\" && echo secret > member && zip -q -P password encrypted.zip member && rm member",
                         {folder.path().string()});
    if (made.status != 0) {
        return 13;
    }
    std::promise<Process::Termination> ended;
    auto unzip =
        Process::launch("/usr/bin/unzip", {(folder.path() / "encrypted.zip").string(), "-d", folder.path()},
                        [&ended](Process::Termination termination) { ended.set_value(std::move(termination)); });
    auto end = ended.get_future();
    if (end.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ::kill(-unzip->processIdentifier(), SIGKILL);
        return 14;
    }
    auto termination = end.get();
    return termination.reason == Reason::exit && termination.status != 0 ? 0 : 15;
}

TEST(ProcessTests, aChildHasNoControllingTerminalSoNoneWaitsOnOneWhereThisProcessHasOne) {
    fixture::expectInFreshProcess(startChildrenFromATerminal, 0);
}

// The thread that ends the process on a signal stops the children's starts and the reports of their ends, and then
// waits for the clean-up's lock: a child started or awaited under that lock would leave both waiting for ever.
TEST(ProcessTests, startingAChildWhileHoldingTheCleanupLockEndsTheProgramNamingTheMisuse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(platform::SignalCleanup::change([] { Process::launch("/bin/true", {}, [](Process::Termination) {}); }),
                 "A child process is started or awaited while this thread holds the signal clean-up's lock");
}

// The child starts before the lock is taken; only the end of the command, which awaits it, runs under the lock.
TEST(ProcessTests, awaitingAChildWhileHoldingTheCleanupLockEndsTheProgramNamingTheMisuse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto running = Process::launch("/bin/sleep", {"1"}, [](Process::Termination) {});
            platform::SignalCleanup::change([] { Process::endWhatChildrenLeftRunning(); });
        },
        "A child process is started or awaited while this thread holds the signal clean-up's lock");
}

// Runs as many children as asked that leave a process behind (tests/fakes/EndedProcessLeaver.cpp), 64 at a time, and
// awaits each.
void runLeavingEndedProcesses(int count) {
    constexpr int atOnce = 64;
    for (int first = 0; first < count; first += atOnce) {
        std::vector<std::future<Process::Termination>> ends;
        std::vector<std::shared_ptr<Process>> running;
        for (int run = first; run < std::min(count, first + atOnce); ++run) {
            auto ended = std::make_shared<std::promise<Process::Termination>>();
            ends.push_back(ended->get_future());
            running.push_back(Process::launch(ENDED_PROCESS_LEAVER, {}, [ended](Process::Termination termination) {
                ended->set_value(std::move(termination));
            }));
        }
        for (auto &end : ends) {
            end.get();
        }
    }
}

// In a process of its own, which adopts the orphans of its children as the tool does: what a child left behind when it
// ended is reaped by the time the child's end is reported.
TEST(ProcessTests, whatAChildLeftBehindIsReapedAsItEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Process::endChildrenWhenTerminated();
            runLeavingEndedProcesses(32);
            siginfo_t ended{};
            bool isZombieLeft = ::waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid != 0;
            std::exit(isZombieLeft ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The system lists a process in /proc until it is reaped, as a zombie once it has ended. Waits up to ten seconds for
// the process to be reaped, and tells whether it was.
bool isReapedSoon(pid_t pid) {
    auto listing = std::filesystem::path("/proc") / std::to_string(pid);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::filesystem::exists(listing) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !std::filesystem::exists(listing);
}

// In a process of its own, which adopts the orphans of its children as the tool does: what a child left running, and
// that ends only after the child's end was reported, is reaped as it ends (SIGCHLD), though nothing awaits a child
// any more.
TEST(ProcessTests, whatAChildLeftRunningIsReapedWhenItEndsLater) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Process::endChildrenWhenTerminated();
            pid_t leftRunning = std::stoi(runShell("sleep 60 >/dev/null 2>&1 & echo $!").standardOutput);
            ::kill(leftRunning, SIGTERM);
            std::exit(isReapedSoon(leftRunning) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// As many groups as were once listed at most (1,024) outlive their children: the group of a child started after them
// is still listed, and a signal ending the process reaches it. That child writes "ended" to the
// process's standard error when SIGTERM reaches it, having announced with SIGUSR1 that it is ready for it.
TEST(ProcessTests, aSignalReachesAChildStartedAfterManyGroupsOutlivedTheirChildren) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            sigset_t ready;
            sigemptyset(&ready);
            sigaddset(&ready, SIGUSR1);
            ::pthread_sigmask(SIG_BLOCK, &ready, nullptr);
            Process::endChildrenWhenTerminated();
            runLeavingEndedProcesses(1024);
            auto child = Process::launch(
                "/bin/sh",
                {"-c", "trap 'echo ended >> /proc/$PPID/fd/2; exit 0' TERM; kill -USR1 $PPID; sleep 20 & wait"},
                [](Process::Termination) {});
            int signalNumber = 0;
            ::sigwait(&ready, &signalNumber);
            ::kill(::getpid(), SIGTERM);
            while (true) {
                ::pause();
            }
        },
        ::testing::KilledBySignal(SIGTERM), "ended");
}

// The folder the process of the SIGQUIT test below works in, named after the test's own process, which is that
// process's parent.
std::filesystem::path quitFolder(pid_t testProcess) {
    return std::filesystem::temp_directory_path() / ("ProcessTests.quit." + std::to_string(testProcess));
}

// In a process of its own, which ends on SIGQUIT as the tool does, with a limit on core files that would allow one and
// in a folder of its own: the child's group is handed SIGINT, and the process ends by SIGQUIT leaving no core file.
// The child, a shell, writes the signal that reached it to the process's standard error and ends the helper it started
// in the background (which ignores SIGINT, as a shell's background jobs do), having announced with SIGUSR1 that it is
// ready for the signal.
TEST(ProcessTests, SIGQUITEndsTheProcessWithoutACoreFileHandingTheChildrenSIGINT) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fixture::CoreFilesAllowed coreFiles;
    EXPECT_EXIT(
        {
            // At its default however the test was started: a shell starts a job in the background ignoring it.
            std::signal(SIGQUIT, SIG_DFL);
            auto folder = quitFolder(::getppid());
            std::filesystem::create_directory(folder);
            std::filesystem::current_path(folder);
            sigset_t ready;
            sigemptyset(&ready);
            sigaddset(&ready, SIGUSR1);
            ::pthread_sigmask(SIG_BLOCK, &ready, nullptr);
            Process::endChildrenWhenTerminated();
            auto child = Process::launch("/bin/sh",
                                         {"-c", "for signal in INT QUIT TERM; do "
                                                "trap \"echo handed $signal >> /proc/$PPID/fd/2; kill \\$!; exit 0\" "
                                                "$signal; done; sleep 20 & kill -USR1 $PPID; wait"},
                                         [](Process::Termination) {});
            int signalNumber = 0;
            ::sigwait(&ready, &signalNumber);
            ::kill(::getpid(), SIGQUIT);
            while (true) {
                ::pause();
            }
        },
        ::testing::KilledBySignal(SIGQUIT), "^handed INT\n$");
    auto folder = quitFolder(::getpid());
    ASSERT_TRUE(std::filesystem::exists(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "a core file";
    bool isCoreFileShown = fixture::isCoreFileLeftOnQuit(folder);
    std::filesystem::remove_all(folder);
    if (!isCoreFileShown) {
        GTEST_SKIP() << fixture::whyNoCoreFileShows;
    }
}

} // namespace

