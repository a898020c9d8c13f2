// Preloaded into the tool (LD_PRELOAD) by the tests of a signal that comes as the tool or its first child starts: where
// QUARVEL_TEST_HOLD_FOLDER names a folder, the tool is held at the moment QUARVEL_TEST_HOLD_MOMENT names until the test
// releases it. "allocatorSetUp" holds the tool in its first call of mallopt, as its main sets the allocator up;
// "childStart" holds its first child between its creation and its own first step, while the child is still in the
// tool's process group with every signal blocked. The held process makes the file "held" in the folder, which holds its
// process identifier, and goes on once the test has made the file "released" there, or after a minute. The child runs
// in the tool's memory until it calls execve, so what runs there makes nothing but system calls and reads nothing but
// what was set before. Under the sanitizers the tool creates its children by fork, which is held the same way.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

using Cloning = int (*)(int (*)(void*), void*, int, void*, ...);
using Forking = pid_t (*)();
using AllocatorSetting = int (*)(int, int);

enum class Moment { none, allocatorSetUp, childStart };

Moment heldMoment = Moment::none;
std::atomic<bool> isHeldAlready{false};
char heldPath[PATH_MAX];
char heldPathWhileWritten[PATH_MAX];
char releasedPath[PATH_MAX];
Cloning nextClone = nullptr;
Forking nextFork = nullptr;

// Found as the library is loaded, not in the child, where the loader's lock may be held by another thread.
__attribute__((constructor)) void readTheMoment() {
    nextClone = reinterpret_cast<Cloning>(::dlsym(RTLD_NEXT, "clone"));
    nextFork = reinterpret_cast<Forking>(::dlsym(RTLD_NEXT, "fork"));
    const char* folder = std::getenv("QUARVEL_TEST_HOLD_FOLDER");
    const char* moment = std::getenv("QUARVEL_TEST_HOLD_MOMENT");
    if (folder == nullptr || moment == nullptr) {
        return;
    }
    std::snprintf(heldPath, sizeof heldPath, "%s/held", folder);
    std::snprintf(heldPathWhileWritten, sizeof heldPathWhileWritten, "%s/.held", folder);
    std::snprintf(releasedPath, sizeof releasedPath, "%s/released", folder);
    if (std::strcmp(moment, "allocatorSetUp") == 0) {
        heldMoment = Moment::allocatorSetUp;
    } else if (std::strcmp(moment, "childStart") == 0) {
        heldMoment = Moment::childStart;
    }
}

// Whether this is the first time the moment comes.
bool holdsNow(Moment moment) {
    return heldMoment == moment && !isHeldAlready.exchange(true);
}

// The process identifier in decimal, written without the C library's formatting. A failed write leaves the file
// empty, which the test takes for no process.
void writeProcessIdentifier(int file) {
    char digits[16];
    char* start = digits + sizeof digits;
    long pid = ::getpid();
    do {
        *--start = static_cast<char>('0' + pid % 10);
        pid /= 10;
    } while (pid > 0);
    [[maybe_unused]] ssize_t written = ::write(file, start, static_cast<size_t>(digits + sizeof digits - start));
}

// The file appears whole, by a rename, for the test that waits for its name.
void holdUntilReleased() {
    int file = ::open(heldPathWhileWritten, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    writeProcessIdentifier(file);
    ::close(file);
    ::rename(heldPathWhileWritten, heldPath);
    const timespec millisecond{0, 1'000'000};
    for (int waited = 0; waited < 60'000 && ::access(releasedPath, F_OK) != 0; ++waited) {
        ::nanosleep(&millisecond, nullptr);
    }
}

struct HeldChild {
    int (*childMain)(void*);
    void* argument;
};

int runHeldChild(void* held) {
    auto& child = *static_cast<HeldChild*>(held);
    holdUntilReleased();
    return child.childMain(child.argument);
}

} // namespace

// The tool passes clone these four arguments alone. The held child reads what the creating thread holds on its stack
// while that thread waits for it (CLONE_VFORK).
extern "C" int clone(int (*childMain)(void*), void* stack, int flags, void* argument, ...) {
    if (holdsNow(Moment::childStart)) {
        HeldChild held{childMain, argument};
        return nextClone(runHeldChild, stack, flags, &held);
    }
    return nextClone(childMain, stack, flags, argument);
}

// The child of fork runs in a copy of the tool's memory: whether it is held is settled before, in the tool, so that the
// next child is not held again.
extern "C" pid_t fork() {
    bool holds = holdsNow(Moment::childStart);
    pid_t pid = nextFork();
    if (pid == 0 && holds) {
        holdUntilReleased();
    }
    return pid;
}

extern "C" int mallopt(int parameter, int value) {
    static const auto next = reinterpret_cast<AllocatorSetting>(::dlsym(RTLD_NEXT, "mallopt"));
    if (holdsNow(Moment::allocatorSetUp)) {
        holdUntilReleased();
    }
    return next(parameter, value);
}
