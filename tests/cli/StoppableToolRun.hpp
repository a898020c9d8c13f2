#pragma once

// Runs the built tool so that a test can freeze it right after a chosen change to a folder, look at the folder while
// nothing moves, and then end the tool by a signal: a signal at that very moment, without timing.

#include "cli/ToolRun.hpp"

#include "Platform/Process.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <poll.h>
#include <string>
#include <thread>
#include <sys/inotify.h>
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

// The tool running as a child of the test.
class StoppableToolRun {
public:
    explicit StoppableToolRun(const std::vector<std::string>& arguments) : StoppableToolRun(toolCommand(arguments)) {}
    // A run the test left early is killed, so that it reports its end to nobody.
    ~StoppableToolRun() {
        if (termination_.valid()) {
            ::kill(process_->processIdentifier(), SIGKILL);
            termination_.wait();
        }
    }
    StoppableToolRun(const StoppableToolRun&) = delete;
    StoppableToolRun& operator=(const StoppableToolRun&) = delete;

    // Freezes the tool, its threads all together, where it is, and returns once every thread has stopped: the
    // signal only asks a thread running on another processor to stop, and it may go on for a moment.
    void stop() {
        ::kill(process_->processIdentifier(), SIGSTOP);
        while (!isFrozen(process_->processIdentifier())) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    // Sends the signal to the frozen tool, lets it go on and waits until it has ended.
    platform::Process::Termination endBy(int signalNumber) {
        ::kill(process_->processIdentifier(), signalNumber);
        ::kill(process_->processIdentifier(), SIGCONT);
        return await();
    }

    platform::Process::Termination await() { return termination_.get(); }

private:
    // Whether every thread of the process is stopped, or the process has ended. Reads each thread's state from the
    // third field of its stat line, after the name in parentheses (which may itself hold parentheses).
    static bool isFrozen(pid_t pid) {
        std::error_code error;
        for (const auto& thread :
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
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

    explicit StoppableToolRun(const ToolCommand& command)
        : process_(platform::Process::launch(
              command.executable, command.arguments,
              [this](platform::Process::Termination termination) { ended_.set_value(std::move(termination)); })) {}

    std::promise<platform::Process::Termination> ended_;
    std::future<platform::Process::Termination> termination_ = ended_.get_future();
    std::shared_ptr<platform::Process> process_;
};

// The run ended by the signal without an envelope; or, frozen only as it was done, it reported its success first.
inline void expectEndedByOrComplete(const platform::Process::Termination& termination, int signalNumber) {
    if (termination.standardOutput.starts_with(R"({"success":true,)")) {
        return;
    }
    EXPECT_EQ(termination.reason, platform::Process::Termination::Reason::uncaughtSignal);
    EXPECT_EQ(termination.status, signalNumber);
    EXPECT_EQ(termination.standardOutput, "");
}

} // namespace cli
