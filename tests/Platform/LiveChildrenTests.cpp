#include "Platform/LiveChildren.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using platform::LiveChildren;

// Starts the shell script as Process starts a child, leading a process group of its own and holding none of this
// process's descriptors but the standard ones, with its standard output going to `output` when one is given.
pid_t spawnShell(const std::string& script, int output = -1) {
    posix_spawn_file_actions_t fileActions;
    ::posix_spawn_file_actions_init(&fileActions);
    if (output >= 0) {
        ::posix_spawn_file_actions_adddup2(&fileActions, output, STDOUT_FILENO);
    }
    ::posix_spawn_file_actions_addclosefrom_np(&fileActions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    std::vector<std::string> words{"/bin/sh", "-c", script};
    std::vector<char*> arguments;
    for (auto& word : words) {
        arguments.push_back(word.data());
    }
    arguments.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, "/bin/sh", &fileActions, &attributes, arguments.data(), environ), 0);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&fileActions);
    return pid;
}

// A child that leaves a process running in its group when it ends, and prints that process's ID.
constexpr const char* leavesAProcessRunning = "sleep 60 >/dev/null 2>&1 & echo $!";

// Spawns the child that leaves a process running, awaits it, and returns the ID of the process it left.
pid_t leftRunningByAnAwaitedChild(LiveChildren& children) {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    children.reap(children.spawn([&ends] { return spawnShell(leavesAProcessRunning, ends[1]); }));
    char printed[32]{};
    EXPECT_GT(::read(ends[0], printed, sizeof printed - 1), 0);
    ::close(ends[0]);
    ::close(ends[1]);
    return static_cast<pid_t>(std::atoi(printed));
}

// Waits until the process, a child of this one, has ended, without reaping it.
void awaitEnd(pid_t pid) {
    siginfo_t ended{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
}

// The system lists a process in /proc until it is reaped, as a zombie once it has ended.
bool isReaped(pid_t pid) {
    return !std::filesystem::exists("/proc/" + std::to_string(pid));
}

// The child is reaped by whoever awaits it, here a thread of the test's: the end waits for that. A child that ignores
// the signal is killed once the ending time has passed. Each child announces that it is ready for the signal by
// creating a file.
TEST(LiveChildrenTests, theEndHandsTheSignalOnAndKillsTheChildrenThatIgnoreIt) {
    struct Case {
        std::string handling;
        int endingSignal;
    };
    const auto ready = std::filesystem::path(testing::TempDir()) / ("LiveChildrenTests." + std::to_string(::getpid()));
    for (const auto& expected : {Case{"", SIGTERM}, Case{"trap '' TERM; ", SIGKILL}}) {
        SCOPED_TRACE(expected.handling);
        std::filesystem::remove(ready);
        LiveChildren children;
        pid_t child = children.spawn(
            [&] { return spawnShell(expected.handling + ": > '" + ready.string() + "'; exec sleep 20"); });
        int status = 0;
        std::thread awaiting([&] { status = children.reap(child); });
        while (!std::filesystem::exists(ready)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }

        children.end(SIGTERM, std::chrono::milliseconds(200));
        awaiting.join();

        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), expected.endingSignal);
    }
    std::filesystem::remove(ready);
}

// A start that found no descriptor left tries again once a child has given its back since, and gives up when no child
// holds any: a child whose start failed gives back nothing.
TEST(LiveChildrenTests, aStartAwaitsReturnedDescriptorsOnlyWhileChildrenHoldSome) {
    LiveChildren children;
    auto before = children.returnedDescriptors();
    EXPECT_FALSE(children.awaitDescriptorsReturned(before));
    children.childHoldsDescriptors();
    children.childStartFailed();
    EXPECT_FALSE(children.awaitDescriptorsReturned(before));

    children.childHoldsDescriptors();
    std::thread ending([&children] { children.childGaveDescriptorsBack(); });
    EXPECT_TRUE(children.awaitDescriptorsReturned(before));
    ending.join();
    EXPECT_EQ(children.returnedDescriptors(), before + 1);
}

// Once a signal is ending the process, no child starts: the start waits for the end, here brought by an alarm.
TEST(LiveChildrenTests, noChildStartsOnceASignalIsEndingTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LiveChildren children;
            children.stopStarts(SIGTERM);
            ::alarm(1);
            children.spawn([]() -> pid_t { std::exit(1); });
            std::exit(2);
        },
        ::testing::KilledBySignal(SIGALRM), "");
}

// The tests below run in a process of their own, which adopts the orphans of its children as the tool does.

// What a child left when it ended, adopted by this process, is reaped with the child.
TEST(LiveChildrenTests, whatAChildLeftEndedIsReapedWithTheChild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LiveChildren children;
            children.adoptOrphans();
            children.reap(
                children.spawn([] { return spawnShell(std::string("exec '") + ENDED_PROCESS_LEAVER + "'"); }));
            siginfo_t ended{};
            bool isZombieLeft = ::waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid != 0;
            std::exit(isZombieLeft ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The group stays listed while what the child left runs in it: the end reaches that process, and returns once it is
// reaped.
TEST(LiveChildrenTests, theEndReachesAGroupThatOutlivedItsChild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LiveChildren children;
            children.adoptOrphans();
            pid_t leftRunning = leftRunningByAnAwaitedChild(children);
            children.end(SIGTERM, std::chrono::seconds(5));
            std::exit(isReaped(leftRunning) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// What SIGCHLD has reaped: an orphan that ended after its child was reaped, and nothing anybody awaits.
TEST(LiveChildrenTests, reapingOrphansTakesThoseThatEndedAfterTheirChild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LiveChildren children;
            children.adoptOrphans();
            pid_t leftRunning = leftRunningByAnAwaitedChild(children);
            ::kill(leftRunning, SIGTERM);
            awaitEnd(leftRunning);
            bool isZombieBefore = !isReaped(leftRunning);
            children.reapOrphans();
            std::exit(isZombieBefore && isReaped(leftRunning) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(LiveChildrenTests, reapingOrphansLeavesAnAwaitedChildToWhoeverAwaitsIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LiveChildren children;
            children.adoptOrphans();
            pid_t child = children.spawn([] { return spawnShell("exit 3"); });
            awaitEnd(child);
            children.reapOrphans();
            int status = children.reap(child);
            std::exit(WIFEXITED(status) && WEXITSTATUS(status) == 3 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
