#pragma once

// A step that changes a process for good (its mounts, its rights), tried in a child forked for it, so that a test can
// tell beforehand whether the system allows it here.

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fixture {

// Why the step fails here, saying what it does, as a child forked to take it finds; nothing where it succeeds. The
// step returns 0 or an error number, and makes system calls only, so that a child forked from a process with threads
// may take it.
inline std::optional<std::string> whyForkedStepFails(int (*step)(), const std::string& doing) {
    pid_t child = ::fork();
    if (child == 0) {
        ::_exit(step());
    }
    if (child < 0) {
        return "forking a child for " + doing + " failed: " + std::strerror(errno);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status)) {
        return "the child for " + doing + " did not end by itself";
    }
    if (WEXITSTATUS(status) != 0) {
        return doing + " failed: " + std::strerror(WEXITSTATUS(status));
    }
    return std::nullopt;
}

} // namespace fixture
