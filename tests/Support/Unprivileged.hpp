#pragma once

#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/LittleAddressSpace.hpp"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <iostream>
#include <unistd.h>

namespace fixture {

// Folder permissions bind every user but the superuser, so a test that needs a folder its user cannot list or enter
// gives up the superuser's rights first, for good: only in a child process of its own.
inline void becomeUnprivileged() {
    constexpr uid_t nobody = 65534;
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
        std::cerr << "Giving up the superuser's rights failed\n";
        std::exit(2);
    }
}

// Runs the check in a fresh process of the test program, once `prepare` has changed that process for good as the check
// needs it (only a process of its own may be so changed), with a folder of its own that goes before the process ends,
// and expects it to pass; a check that throws fails, saying why.
inline void expectInFreshProcessWithFolder(const std::function<void()>& prepare,
                                           const std::function<bool(const std::filesystem::path& folder)>& check) {
    expectInFreshProcess(
        [&prepare, &check] {
            prepare();
            TemporaryFolder folder;
            try {
                return check(folder.path()) ? 0 : 1;
            } catch (const std::exception& error) {
                std::cerr << error.what() << "\n";
                return 1;
            }
        },
        0);
}

// Runs the check as somebody other than the superuser, in a fresh process of the test program, with a folder of its
// own.
inline void expectUnprivileged(const std::function<bool(const std::filesystem::path& folder)>& check) {
    expectInFreshProcessWithFolder(becomeUnprivileged, check);
}

} // namespace fixture
