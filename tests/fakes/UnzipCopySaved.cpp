// Preloaded into the tool (LD_PRELOAD) by the tests of what dump copies for unzip: where QUARVEL_TEST_SAVED_COPY names
// a file, a child of the tool writes there all that its descriptor 3, the copy of the archive, holds, its holes as
// zeros, as it takes its limit on file sizes: its descriptors are in place by then, and the limit, lowered to what unzip
// may write, is not yet. dump starts no other child that takes such a limit. The child shares the tool's memory until
// it starts its program, so it makes nothing there but system calls, through syscall(), which the library binds as it
// is loaded.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using SettingLimit = int (*)(__rlimit_resource_t, const rlimit*);

SettingLimit nextSetrlimit = nullptr;
const char* savedCopy = nullptr;
long loadingProcess = 0;

// Found as the library is loaded, not in the child, where the loader's lock may be held by another thread.
__attribute__((constructor)) void prepare() {
    nextSetrlimit = reinterpret_cast<SettingLimit>(::dlsym(RTLD_NEXT, "setrlimit"));
    savedCopy = std::getenv("QUARVEL_TEST_SAVED_COPY");
    loadingProcess = ::syscall(SYS_getpid);
}

// Descriptor 3 from its start to its end, read without moving its offset, into the file.
void saveTheCopy() {
    struct stat status {};
    if (::syscall(SYS_fstat, 3, &status) != 0 || !S_ISREG(status.st_mode)) {
        return;
    }
    long saved = ::syscall(SYS_openat, AT_FDCWD, savedCopy, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (saved < 0) {
        return;
    }
    off_t offset = 0;
    while (offset < status.st_size &&
           ::syscall(SYS_sendfile, saved, 3, &offset, static_cast<std::size_t>(status.st_size - offset)) > 0) {
    }
    ::syscall(SYS_close, saved);
}

} // namespace

extern "C" int setrlimit(__rlimit_resource_t resource, const rlimit* limit) {
    if (savedCopy != nullptr && resource == RLIMIT_FSIZE && ::syscall(SYS_getpid) != loadingProcess) {
        saveTheCopy();
    }
    return nextSetrlimit(resource, limit);
}
