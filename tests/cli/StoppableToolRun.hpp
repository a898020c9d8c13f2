#pragma once

// Runs the built tool so that a test can freeze it right after a chosen change to a folder, look at the folder while
// nothing moves, and then end the tool by a signal: a signal at that very moment, without timing.
//
// The freeze only asks the tool to stop: on a busy machine it may come late, once the run has gone further, or after
// the run has ended by itself. Every test that freezes a run holds whenever the freeze comes. Where the environment
// asks for it (QUARVEL_TEST_FREEZE_AFTER_THE_END set), the freeze is held back until the run has ended, so that a
// second run of those tests takes their late branches every time. The filter of that second run (frozen_runs in
// tests/CMakeLists.txt) is built into this program as well, and a freeze fails a test whose name it does not match.
//
// A test about what a run killed part way leaves has nothing to check where the kill came once the run had ended:
// KilledRunMoments tries such a moment again and has the test skip, saying so, where it never caught it.

#include "cli/ToolRun.hpp"

#include "Platform/Process.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace cli {

// The changes to the entries of one folder (made, removed, renamed in or out), by the entry's name, in the order
// they happen.
class FolderChanges {
public:
    explicit FolderChanges(const std::filesystem::path& folder) : descriptor_(::inotify_init1(IN_CLOEXEC)) {
        EXPECT_GE(descriptor_, 0);
        EXPECT_GE(::inotify_add_watch(descriptor_, folder.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO),
                  0)
            << folder;
    }
    ~FolderChanges() { ::close(descriptor_); }
    FolderChanges(const FolderChanges&) = delete;
    FolderChanges& operator=(const FolderChanges&) = delete;

    // The name of the entry of the next change; none when no change comes for half a minute, as when the run is over.
    std::optional<std::string> next() {
        while (pending_.empty()) {
            pollfd readable{descriptor_, POLLIN, 0};
            int ready = ::poll(&readable, 1, 30'000);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                return std::nullopt;
            }
            readEvents();
        }
        auto name = std::move(pending_.front());
        pending_.pop_front();
        return name;
    }

    // Waits for the change to an entry that `counts` accepts for the `count`-th time; false when the changes stop
    // before.
    template <class Predicate> bool awaitChanges(int count, Predicate counts) {
        while (count > 0) {
            auto name = next();
            if (!name) {
                return false;
            }
            if (counts(*name)) {
                --count;
            }
        }
        return true;
    }

private:
    void readEvents() {
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t length = ::read(descriptor_, buffer, sizeof buffer);
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event->len > 0) {
                pending_.emplace_back(event->name);
            }
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }

    int descriptor_;
    std::deque<std::string> pending_;
};

// Whether the environment asks for every freeze to be held back until the run has ended.
inline bool freezesAfterTheEnd() {
    return std::getenv("QUARVEL_TEST_FREEZE_AFTER_THE_END") != nullptr;
}

// Whether the filter of the run with every freeze held back, patterns in GoogleTest's form joined by colons, matches
// the test's full name.
inline bool isInTheHeldBackRun(const std::string& testName) {
    std::istringstream filter(QUARVEL_FROZEN_RUNS_FILTER);
    std::string pattern;
    while (std::getline(filter, pattern, ':')) {
        if (::fnmatch(pattern.c_str(), testName.c_str(), 0) == 0) {
            return true;
        }
    }
    return false;
}

// Fails the running test, once, where it freezes a run without taking part in the run with every freeze held back,
// which would leave its late branches unchecked.
inline void expectInTheHeldBackRun() {
    static const testing::TestInfo* checked = nullptr;
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    if (test == checked) {
        return;
    }
    checked = test;
    auto name = std::string(test->test_suite_name()) + "." + test->name();
    EXPECT_TRUE(isInTheHeldBackRun(name))
        << name << " freezes a run, but the filter of the run with every freeze held back, \""
        << QUARVEL_FROZEN_RUNS_FILTER << "\" (frozen_runs in tests/CMakeLists.txt), does not match it";
}

// The tool running as a child of the test. It is signalled through a descriptor of its own, so that a signal sent
// after the run has ended and been reaped reaches nothing, whatever process has its number by then.
class StoppableToolRun {
public:
    // The options are the tool's, as platform::Process::launch takes them.
    explicit StoppableToolRun(const std::vector<std::string>& arguments,
                              const platform::Process::LaunchOptions& options = {})
        : StoppableToolRun(toolCommand(arguments), options) {}
    // A run the test left early is killed, so that it reports its end to nobody.
    ~StoppableToolRun() {
        if (termination_.valid()) {
            signal(SIGKILL);
            termination_.wait();
        }
        ::close(processDescriptor_);
    }
    StoppableToolRun(const StoppableToolRun&) = delete;
    StoppableToolRun& operator=(const StoppableToolRun&) = delete;

    // Freezes the tool, its threads all together, where it is, and returns once every thread has stopped or the run
    // has ended: the signal only asks a thread running on another processor to stop, and it may go on for a moment.
    // Held back until the run has ended where the environment asks for it.
    void stop() {
        expectInTheHeldBackRun();
        if (freezesAfterTheEnd()) {
            termination_.wait();
            return;
        }
        signal(SIGSTOP);
        while (!isFrozen()) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    // Sends the signal to the tool, lets it go on where it is frozen and waits until it has ended. A run that ended
    // first reports its own end.
    platform::Process::Termination endBy(int signalNumber) {
        signal(signalNumber);
        signal(SIGCONT);
        return await();
    }

    platform::Process::Termination await() { return termination_.get(); }

private:
    void signal(int signalNumber) const {
        ::syscall(SYS_pidfd_send_signal, processDescriptor_, signalNumber, nullptr, 0);
    }

    bool hasEnded() const {
        pollfd ended{processDescriptor_, POLLIN, 0};
        return ::poll(&ended, 1, 0) != 0;
    }

    // Whether every thread of the process is stopped, or the process has ended. Reads each thread's state from the
    // third field of its stat line, after the name in parentheses (which may itself hold parentheses).
    bool isFrozen() const {
        if (hasEnded()) {
            return true;
        }
        std::error_code error;
        for (const auto& thread : std::filesystem::directory_iterator(
                 "/proc/" + std::to_string(process_->processIdentifier()) + "/task", error)) {
            std::ifstream stat(thread.path() / "stat");
            std::string line;
            std::getline(stat, line);
            auto nameEnd = line.rfind(')');
            if (nameEnd != std::string::npos && nameEnd + 2 < line.size()) {
                char state = line[nameEnd + 2];
                if (state != 'T' && state != 't' && state != 'Z' && state != 'X') {
                    return false;
                }
            }
        }
        return true;
    }

    StoppableToolRun(const ToolCommand& command, const platform::Process::LaunchOptions& options)
        : process_(platform::Process::launch(
              command.executable, command.arguments,
              [this](platform::Process::Termination termination) { ended_.set_value(std::move(termination)); },
              options)),
          processDescriptor_(static_cast<int>(::syscall(SYS_pidfd_open, process_->processIdentifier(), 0))) {
        EXPECT_GE(processDescriptor_, 0) << "the tool ended before the test could watch it";
    }

    std::promise<platform::Process::Termination> ended_;
    std::future<platform::Process::Termination> termination_ = ended_.get_future();
    std::shared_ptr<platform::Process> process_;
    int processDescriptor_;
};

// The run ended by the signal without an envelope; or, frozen only once it was done, it printed its success first and
// then ended by the signal or of itself. Each check holds for every one of these ends, so none waits for a late freeze.
inline void expectEndedByOrComplete(const platform::Process::Termination& termination, int signalNumber) {
    bool endedBySignal = termination.reason == platform::Process::Termination::Reason::uncaughtSignal;
    bool printedSuccess = termination.standardOutput.starts_with(R"({"success":true,)");
    EXPECT_EQ(termination.status, endedBySignal ? signalNumber : 0);
    EXPECT_TRUE(endedBySignal || printedSuccess) << "a run that ended of itself failed: " << termination.standardOutput;
    EXPECT_TRUE(printedSuccess || termination.standardOutput.empty()) << termination.standardOutput;
}

// The moments at which a test kills a run to check what the run left part way. A kill that comes once the run has
// gone past the moment, or has ended, as it does on a busy machine or with every freeze held back, leaves nothing of
// what the test is about: such a moment is tried again, a few times, and a moment never caught has the test skip,
// naming it, so that the test never passes having checked nothing.
class KilledRunMoments {
public:
    // Runs `killLeftSomething`, which sets the scene afresh, kills a run at the moment and tells whether the run left
    // what the test is about, until it does, a few times at most; whether it ever did.
    bool isCaught(const std::string& moment, const std::function<bool()>& killLeftSomething) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (killLeftSomething()) {
                return true;
            }
        }
        missed_ += (missed_.empty() ? "" : "; ") + moment;
        return false;
    }

    // Skips the test where a moment was never caught, naming the moments.
    void skipWhereMissed() const {
        if (!missed_.empty()) {
            GTEST_SKIP() << "The kill came too late, leaving nothing, in each of " << attempts << " tries, " << missed_
                         << (freezesAfterTheEnd() ? " (every freeze is held back until the run has ended)" : "");
        }
    }

private:
    static constexpr int attempts = 3;
    std::string missed_;
};

} // namespace cli
