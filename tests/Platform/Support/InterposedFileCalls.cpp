/*
 * Answers each of three file calls by consulting the hooks of the living scope and then, unless a
 * hook settles the outcome, making the raw system call. The scope publishes its hooks through one
 * atomic pointer that every thread reads. A flag kept per thread marks a running hook, so a hook
 * can open or remove files itself without being called again.
 */
#include "Platform/Support/InterposedFileCalls.hpp"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fixture {

namespace {

std::atomic<FileCallHooks*> activeHooks{nullptr};
thread_local bool isInHook = false;

// The hooks of the scope, unless a hook is running on this thread already.
FileCallHooks* hooksToRun() {
    return isInHook ? nullptr : activeHooks.load();
}

class RunningHook {
public:
    RunningHook() { isInHook = true; }
    ~RunningHook() { isInHook = false; }
    RunningHook(const RunningHook&) = delete;
    RunningHook& operator=(const RunningHook&) = delete;
};

} // namespace

InterposedFileCalls::InterposedFileCalls(FileCallHooks hooks) {
    activeHooks.store(new FileCallHooks(std::move(hooks)));
}

InterposedFileCalls::~InterposedFileCalls() {
    // The pointer is cleared in the same step that fetches it, so later calls find no hooks.
    delete activeHooks.exchange(nullptr);
}

} // namespace fixture

extern "C" int openat(int folder, const char* name, int flags, ...) {
    mode_t mode = 0;
    // O_TMPFILE shares a bit with O_DIRECTORY, so the whole mask is compared: testing for any bit
    // would read a mode that a plain folder opening never passed.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (auto* hooks = fixture::hooksToRun(); hooks != nullptr && hooks->beforeOpening) {
        fixture::RunningHook running;
        // The hook's own calls may change errno, which an opening that then succeeds must leave as
        // the caller had it.
        int savedError = errno;
        hooks->beforeOpening(folder, name);
        errno = savedError;
    }
    if (auto* hooks = fixture::hooksToRun(); hooks != nullptr && hooks->refusingOpening) {
        fixture::RunningHook running;
        if (int error = hooks->refusingOpening(folder, name); error != 0) {
            errno = error;
            return -1;
        }
    }
    // Calling openat here would come back to this function; syscall likewise returns -1 and sets
    // errno on failure.
    return static_cast<int>(::syscall(SYS_openat, folder, name, flags, mode));
}

extern "C" int unlinkat(int folder, const char* name, int flags) {
    if (auto* hooks = fixture::hooksToRun(); hooks != nullptr && hooks->refusingRemoval) {
        fixture::RunningHook running;
        if (int error = hooks->refusingRemoval(folder, name, flags); error != 0) {
            errno = error;
            return -1;
        }
    }
    if (auto* hooks = fixture::hooksToRun(); hooks != nullptr && hooks->pretendingRemoval) {
        fixture::RunningHook running;
        if (hooks->pretendingRemoval(folder, name, flags)) {
            return 0;
        }
    }
    return static_cast<int>(::syscall(SYS_unlinkat, folder, name, flags));
}

extern "C" ssize_t getdents64(int folder, void* buffer, size_t size) {
    auto count = static_cast<ssize_t>(::syscall(SYS_getdents64, folder, buffer, size));
    // The end of the folder (0) and an error (-1) skip the hook and reach the caller unchanged.
    if (auto* hooks = fixture::hooksToRun(); hooks != nullptr && hooks->handingBackRead && count > 0) {
        fixture::RunningHook running;
        count = hooks->handingBackRead(static_cast<char*>(buffer), count);
    }
    return count;
}
