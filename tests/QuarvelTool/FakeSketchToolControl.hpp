#pragma once

// Steers the fake sketchtool (tests/fakes/FakeSketchTool.cpp) through the environment its runs inherit, and reads
// back what they did. One control at a time: it owns the FAKE_SKETCHTOOL_ variables while it lives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quarveltool::testing {

class FakeSketchToolControl {
public:
    // What a held run reported when it started.
    struct Start {
        // Runs alive at that moment, itself included.
        int liveRuns = 0;
        // Runs that had ended before it started.
        int endedRuns = 0;
        std::vector<std::string> arguments;
    };

    static constexpr const char *executable = FAKE_SKETCHTOOL_EXECUTABLE;

    FakeSketchToolControl() {
        std::string pattern = (std::filesystem::temp_directory_path() / "FakeSketchTool.XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(recordFolder());
        set("FAKE_SKETCHTOOL_RECORD_DIRECTORY", recordFolder().string());
    }

    ~FakeSketchToolControl() {
        for (const char *name :
             {"FAKE_SKETCHTOOL_RECORD_DIRECTORY", "FAKE_SKETCHTOOL_STANDARD_OUTPUT", "FAKE_SKETCHTOOL_STANDARD_ERROR",
              "FAKE_SKETCHTOOL_EXIT_STATUS", "FAKE_SKETCHTOOL_FAIL_ON_ARGUMENT", "FAKE_SKETCHTOOL_SYNC_DIRECTORY",
              "FAKE_SKETCHTOOL_DETACHED_DOCUMENT", "FAKE_SKETCHTOOL_LEFTOVERS", "FAKE_SKETCHTOOL_HOLD_AFTER_WRITING",
              "FAKE_SKETCHTOOL_IGNORE_TERMINATION"}) {
            ::unsetenv(name);
        }
        for (int descriptor : {started_, release_}) {
            if (descriptor >= 0) {
                ::close(descriptor);
            }
        }
        std::filesystem::remove_all(folder_);
    }

    FakeSketchToolControl(const FakeSketchToolControl &) = delete;
    FakeSketchToolControl &operator=(const FakeSketchToolControl &) = delete;

    const std::filesystem::path &folder() const { return folder_; }

    // Set before the runs start: the children read their environment when they are spawned.
    void set(const char *name, const std::string &value) { ::setenv(name, value.c_str(), 1); }

    // Makes every run report its start and wait until it is released.
    void holdRuns() {
        auto syncFolder = folder_ / "sync";
        std::filesystem::create_directories(syncFolder);
        ASSERT_EQ(::mkfifo((syncFolder / "started").c_str(), 0600), 0);
        ASSERT_EQ(::mkfifo((syncFolder / "release").c_str(), 0600), 0);
        // Held open for reading and writing, so neither the runs' opens nor our reads ever wait for a partner.
        started_ = ::open((syncFolder / "started").c_str(), O_RDWR);
        release_ = ::open((syncFolder / "release").c_str(), O_RDWR);
        ASSERT_GE(started_, 0);
        ASSERT_GE(release_, 0);
        set("FAKE_SKETCHTOOL_SYNC_DIRECTORY", syncFolder.string());
    }

    // Makes every run report its start and wait only once it has written its files.
    void holdRunsAfterWriting() {
        holdRuns();
        set("FAKE_SKETCHTOOL_HOLD_AFTER_WRITING", "1");
    }

    // Makes every run ignore the signals that ask a program to end.
    void ignoreTermination() { set("FAKE_SKETCHTOOL_IGNORE_TERMINATION", "1"); }

    // Waits until the next held run has started.
    Start awaitStart() {
        std::string line;
        char character = 0;
        while (true) {
            ssize_t count = ::read(started_, &character, 1);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0 || character == '\n') {
                break;
            }
            line += character;
        }
        std::istringstream stream(line);
        Start start;
        stream >> start.liveRuns >> start.endedRuns;
        std::string argument;
        while (stream >> argument) {
            start.arguments.push_back(argument);
        }
        return start;
    }

    void release(int runs = 1) {
        std::string bytes(static_cast<std::size_t>(runs), 'r');
        ASSERT_EQ(::write(release_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // The process identifier of every run so far.
    std::vector<pid_t> recordedRuns() const {
        std::vector<pid_t> runs;
        for (const auto &entry : std::filesystem::directory_iterator(recordFolder())) {
            runs.push_back(static_cast<pid_t>(std::stol(entry.path().stem().string())));
        }
        return runs;
    }

    // The arguments of every run so far, sorted.
    std::vector<std::vector<std::string>> recordedArguments() const {
        std::vector<std::vector<std::string>> runs;
        for (const auto &entry : std::filesystem::directory_iterator(recordFolder())) {
            std::ifstream file(entry.path(), std::ios::binary);
            std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            std::vector<std::string> arguments;
            std::size_t begin = 0;
            for (std::size_t end = contents.find('\0'); end != std::string::npos; end = contents.find('\0', begin)) {
                arguments.push_back(contents.substr(begin, end - begin));
                begin = end + 1;
            }
            runs.push_back(std::move(arguments));
        }
        std::sort(runs.begin(), runs.end());
        return runs;
    }

private:
    std::filesystem::path recordFolder() const { return folder_ / "records"; }

    std::filesystem::path folder_;
    int started_ = -1;
    int release_ = -1;
};

} // namespace quarveltool::testing
