// Preloaded into the tool (LD_PRELOAD) by the tests of the children it starts. Such a child runs in the tool's memory
// until it starts its program, where an allocation would change the tool's heap, or wait forever for the heap's lock
// where another thread of the tool holds it. The C library's allocation functions stand here with a check before each,
// then do the C library's own work; its other functions that allocate (strdup, reallocarray) reach these, and so does
// the tool's operator new, through malloc and aligned_alloc. Called in a process other than the one that loaded this
// library, a function writes a line naming itself to that process's standard error, kills that process, so that the
// run fails visibly, and ends the process it was called in. A program that loads the library in turn, as the fake
// sketchtool does, inheriting the tool's environment, is checked the same way; a child forked to go on without starting
// a program would be taken for one in the memory, and none of these programs forks one. What the check does in a
// child are system calls, through syscall(), which the process that loaded the library bound at its first allocation.

#include <malloc.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* block);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace {

// 0 until the library is set up: allocations made before, as other libraries set themselves up, are not checked.
pid_t loadingProcess = 0;
// "/proc/<the loading process>/fd/2": that process's standard error, which a child that placed its own on descriptor 2
// or closed it still reaches.
char loadingProcessStandardError[64];

__attribute__((constructor)) void recordTheLoadingProcess() {
    loadingProcess = static_cast<pid_t>(::syscall(SYS_getpid));
    std::snprintf(loadingProcessStandardError, sizeof loadingProcessStandardError, "/proc/%d/fd/2",
                  static_cast<int>(loadingProcess));
}

// The line goes to the loading process's standard error, where /proc reaches it.
[[noreturn]] void reportAndEndTheRun(const char* function, std::size_t length) {
    static constexpr char calledInAChild[] =
        " called in a child that runs in the memory of the process that started it\n";
    long standardError = ::syscall(SYS_openat, AT_FDCWD, loadingProcessStandardError, O_WRONLY | O_APPEND | O_CLOEXEC);
    ::syscall(SYS_write, standardError, function, length);
    ::syscall(SYS_write, standardError, calledInAChild, sizeof calledInAChild - 1);
    ::syscall(SYS_kill, loadingProcess, SIGKILL);
    ::syscall(SYS_exit_group, 127);
    __builtin_unreachable();
}

// The function's name as a literal, whose length is known without a call.
template <std::size_t size> void checkTheProcess(const char (&function)[size]) {
    if (loadingProcess != 0 && ::syscall(SYS_getpid) != loadingProcess) {
        reportAndEndTheRun(function, size - 1);
    }
}

} // namespace

extern "C" void* malloc(std::size_t size) noexcept {
    checkTheProcess("malloc");
    return __libc_malloc(size);
}

extern "C" void free(void* block) noexcept {
    checkTheProcess("free");
    __libc_free(block);
}

extern "C" void* calloc(std::size_t count, std::size_t size) noexcept {
    checkTheProcess("calloc");
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, std::size_t size) noexcept {
    checkTheProcess("realloc");
    return __libc_realloc(block, size);
}

extern "C" void* memalign(std::size_t alignment, std::size_t size) noexcept {
    checkTheProcess("memalign");
    return __libc_memalign(alignment, size);
}

// The C library's aligned_alloc is its memalign.
extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    checkTheProcess("aligned_alloc");
    return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
    checkTheProcess("posix_memalign");
    if (alignment == 0 || alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* allocated = __libc_memalign(alignment, size);
    if (allocated == nullptr) {
        return ENOMEM;
    }
    *block = allocated;
    return 0;
}

extern "C" void* valloc(std::size_t size) noexcept {
    checkTheProcess("valloc");
    return __libc_valloc(size);
}

extern "C" void* pvalloc(std::size_t size) noexcept {
    checkTheProcess("pvalloc");
    return __libc_pvalloc(size);
}
