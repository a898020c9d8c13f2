#pragma once

#include "QuarvelTool/ScopedEnvironment.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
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

// How work run with little room ended, as the status of the process it ran in.
enum class RoomOutcome { outOfMemory = 0, failed = 1, succeeded = 2 };

// Runs `run` in a process of its own and expects it to return the status. The process is this test program started
// afresh for the running test alone (the "threadsafe" style of death tests), not a copy of this one: a copy would hold
// what earlier tests left behind, free heap that work could fill without asking the system for room and room that a
// limit of the address space counts, so that what ran before would decide what a limit set there leaves. The fresh
// process runs the test again up to this call, then `run`, and ends: what the test made before this call it makes
// again there and never removes. So the fresh process makes the test's folders in a folder of this call's own
// (TEST_TMPDIR), open to everybody as the temporary folder is, since `run` may give up the superuser's rights, and
// that folder goes once the process has ended.
inline void expectInFreshProcess(const std::function<int()>& run, int status) {
    TemporaryFolder freshProcessFolders;
    std::filesystem::permissions(freshProcessFolders.path(),
                                 std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    ScopedEnvironment environment;
    environment.set("TEST_TMPDIR", freshProcessFolders.path().string());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(run()), ::testing::ExitedWithCode(status), "");
}

// Runs the work under a limit of the address space a little above what the process holds already, and tells how it
// ended: for want of memory, otherwise failing (saying why on standard error), or succeeding. The limit stays, so
// this runs in a process of its own.
inline RoomOutcome runWithLittleRoom(const std::function<void()>& work, std::size_t room) {
    rlimit limit{};
    limit.rlim_cur = addressSpace() + room;
    limit.rlim_max = RLIM_INFINITY;
    ::setrlimit(RLIMIT_AS, &limit);
    try {
        work();
    } catch (const std::bad_alloc&) {
        return RoomOutcome::outOfMemory;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return RoomOutcome::failed;
    }
    return RoomOutcome::succeeded;
}

// Runs the work with little room in a fresh process, and expects it to end so.
inline void expectOutcomeWithLittleRoom(const std::function<void()>& work, std::size_t room, RoomOutcome outcome) {
    expectInFreshProcess([&work, room] { return static_cast<int>(runWithLittleRoom(work, room)); },
                         static_cast<int>(outcome));
}

} // namespace fixture
