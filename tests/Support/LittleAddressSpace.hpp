#pragma once

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <new>

#include <sys/resource.h>
#include <unistd.h>

namespace fixture {

// The address space the process holds now.
inline std::size_t addressSpace() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Runs the work under a limit of the address space a little above what the process holds already, and exits 0 when
// the work fails for want of memory, 1 when it fails otherwise and 2 when it succeeds. Meant for the child of a death
// test, so that the limit ends with it.
[[noreturn]] inline void runWithLittleRoom(const std::function<void()>& work, std::size_t room) {
    rlimit limit{};
    limit.rlim_cur = addressSpace() + room;
    limit.rlim_max = RLIM_INFINITY;
    ::setrlimit(RLIMIT_AS, &limit);
    int status = 2;
    try {
        work();
    } catch (const std::bad_alloc&) {
        status = 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        status = 1;
    }
    std::exit(status);
}

} // namespace fixture
