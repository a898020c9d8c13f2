// Preloaded into the tool (LD_PRELOAD) by the tests of dump on a file system without unnamed temporary files: every
// open with O_TMPFILE fails with EOPNOTSUPP, as on such a file system; every other open is the C library's own.

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>

namespace {

using Opening = int (*)(const char*, int, ...);
using OpeningAt = int (*)(int, const char*, int, ...);

bool isTemporaryFile(int flags) {
    return (flags & O_TMPFILE) == O_TMPFILE;
}

// The mode, which the caller passes only where the flags create a file.
mode_t modeOf(int flags, va_list arguments) {
    return (flags & O_CREAT) != 0 || isTemporaryFile(flags) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

int refused() {
    errno = EOPNOTSUPP;
    return -1;
}

int openVia(const char* path, int flags, mode_t mode) {
    static const auto next = reinterpret_cast<Opening>(::dlsym(RTLD_NEXT, "open"));
    return isTemporaryFile(flags) ? refused() : next(path, flags, mode);
}

int openAtVia(int folder, const char* path, int flags, mode_t mode) {
    static const auto next = reinterpret_cast<OpeningAt>(::dlsym(RTLD_NEXT, "openat"));
    return isTemporaryFile(flags) ? refused() : next(folder, path, flags, mode);
}

} // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    auto mode = modeOf(flags, arguments);
    va_end(arguments);
    return openVia(path, flags, mode);
}

extern "C" int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    auto mode = modeOf(flags, arguments);
    va_end(arguments);
    return openAtVia(folder, path, flags, mode);
}

// The same functions under their large-file names, which this system's are one with.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));
extern "C" int openat64(int folder, const char* path, int flags, ...) __attribute__((alias("openat")));
