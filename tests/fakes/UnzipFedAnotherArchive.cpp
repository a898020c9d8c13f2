// Preloaded into the tool (LD_PRELOAD) by the test of the limit that dump gives unzip: where
// QUARVEL_TEST_UNZIP_ARCHIVE names a file, unzip starts with that file as its descriptor 3 in place of the archive the
// check read, as if the check had missed what the archive expands to. The rest of the start is the tool's own. The
// start runs in the child the tool has just made, which shares the tool's memory until it calls execve, so this does
// nothing there but system calls and reading the tool's environment.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

using Executing = int (*)(const char*, char* const[], char* const[]);

Executing nextExecve = nullptr;

// Found as the library is loaded, not in the child, where the loader's lock may be held by another thread.
__attribute__((constructor)) void findNextExecve() {
    nextExecve = reinterpret_cast<Executing>(::dlsym(RTLD_NEXT, "execve"));
}

} // namespace

extern "C" int execve(const char* path, char* const arguments[], char* const environment[]) {
    const char* archive = std::getenv("QUARVEL_TEST_UNZIP_ARCHIVE");
    if (archive != nullptr && std::strcmp(path, "/usr/bin/unzip") == 0) {
        int descriptor = ::open(archive, O_RDONLY);
        if (descriptor >= 0 && descriptor != 3) {
            ::dup2(descriptor, 3);
            ::close(descriptor);
        }
    }
    return nextExecve(path, arguments, environment);
}
