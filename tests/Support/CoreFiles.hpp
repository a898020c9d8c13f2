#pragma once

// Core files, for tests that show that a process ended by SIGQUIT leaves none. The system writes one only where the
// process's limit on core files allows it, and into the process's working folder only where its core pattern names a
// file there ("core", "core.%p"); with another pattern no file appears there whatever a process does, and finding none
// shows nothing.

#include "Platform/Process.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <future>
#include <sys/resource.h>

namespace fixture {

// Raises this process's soft limit on core files to its hard one for one scope, so that a process it starts meanwhile,
// which inherits the limit, would leave a core file.
class CoreFilesAllowed {
public:
    CoreFilesAllowed() {
        ::getrlimit(RLIMIT_CORE, &previous_);
        rlimit raised{previous_.rlim_max, previous_.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_CORE, &raised), 0);
    }
    ~CoreFilesAllowed() { ::setrlimit(RLIMIT_CORE, &previous_); }
    CoreFilesAllowed(const CoreFilesAllowed&) = delete;
    CoreFilesAllowed& operator=(const CoreFilesAllowed&) = delete;

private:
    rlimit previous_{};
};

// Whether a shell that SIGQUIT ends in the empty folder, with this process's limit on core files, leaves a file
// there; the folder is emptied again. Only where one does can a test see that a process leaves none.
inline bool isCoreFileLeftOnQuit(const std::filesystem::path& emptyFolder) {
    std::promise<platform::Process::Termination> ended;
    platform::Process::launch(
        "/bin/sh", {"-c", "kill -QUIT $$"},
        [&ended](platform::Process::Termination termination) { ended.set_value(std::move(termination)); },
        {.workingDirectory = emptyFolder});
    EXPECT_EQ(ended.get_future().get().status, SIGQUIT);
    bool isLeft = !std::filesystem::is_empty(emptyFolder);
    for (const auto& entry : std::filesystem::directory_iterator(emptyFolder)) {
        std::filesystem::remove_all(entry.path());
    }
    return isLeft;
}

// Why a test that found no core file where SIGQUIT ended a process skips.
inline constexpr const char* whyNoCoreFileShows =
    "SIGQUIT leaves no core file in the working folder here (the limit on core files or the core pattern keeps it "
    "elsewhere), so finding none there after the tool ended by it shows nothing";

} // namespace fixture
