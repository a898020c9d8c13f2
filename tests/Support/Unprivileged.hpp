#pragma once

#include <cstdlib>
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

} // namespace fixture
