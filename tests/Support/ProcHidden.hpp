#pragma once

// The tool as it runs where no /proc is mounted, as in some build sandboxes and minimal containers: a process with a
// mount namespace of its own, in which an empty tmpfs covers /proc.

#include "Support/ForkedStep.hpp"
#include "Support/Unprivileged.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace fixture {

// Covers /proc with an empty tmpfs for this process alone: its mounts are made private first, so that none reaches
// the namespace it came from. Returns 0, or the error number of the call that failed. It makes system calls only, so a
// child forked from a process with threads may make it.
inline int hideProc() {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0) {
        return errno;
    }
    return 0;
}

// Why /proc cannot be hidden here, as a child forked to try it finds (the right to make a mount namespace and mount in
// it is the superuser's, and some sandboxes refuse it even so); nothing where it can.
inline std::optional<std::string> whyProcCannotBeHidden() {
    return whyForkedStepFails(hideProc, "hiding /proc in a mount namespace of its own");
}

// Who runs a check where /proc is hidden.
enum class ProcHiddenUser { superuser, unprivileged };

// Runs the check in a fresh process of the test program where /proc is hidden, as the user given (who gives the
// superuser's rights up only once /proc is hidden, since mounting needs them), with a folder of its own that goes
// before the process ends, and expects it to pass; a check that throws fails, saying why. A test calls it only where
// whyProcCannotBeHidden finds nothing.
inline void expectWithProcHidden(ProcHiddenUser user, const std::function<bool(const std::filesystem::path&)>& check) {
    expectInFreshProcessWithFolder(
        [user] {
            if (int error = hideProc(); error != 0) {
                std::cerr << "Hiding /proc failed: " << std::strerror(error) << "\n";
                std::exit(2);
            }
            if (user == ProcHiddenUser::unprivileged) {
                becomeUnprivileged();
            }
        },
        check);
}

} // namespace fixture
