// Runs a program as on a file system that refuses renameat2's flags, as network and FUSE file systems do: every
// renameat2 with flags made by the program, or by any program it starts, fails with EINVAL, while plain renames pass.
// Usage: RenameFlagsRefused <program> [argument...]

#include "Support/SystemCallFilter.hpp"

#include <cerrno>
#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool refuseRenameFlags() {
    return fixture::filterSystemCall(__NR_renameat2,
                                     {
                                         // The flags are an unsigned int: the argument's low word.
                                         BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),
                                         BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
                                         BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
                                         BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
                                     });
}

} // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount < 2) {
        std::fputs("usage: RenameFlagsRefused <program> [argument...]\n", stderr);
        return 2;
    }
    if (!refuseRenameFlags()) {
        std::perror("RenameFlagsRefused: installing the filter");
        return 126;
    }
    ::execv(arguments[1], arguments + 1);
    std::perror("RenameFlagsRefused: starting the program");
    return 127;
}
