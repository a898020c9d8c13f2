#pragma once

// Has the system answer one system call of this process, and of every program it starts, by the filter's rules rather
// than by making it, for good: a seccomp filter, as a container runtime or a file system with fewer features has
// some calls refused. Calls of another architecture's numbering pass.

#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace fixture {

// Why a filter cannot have the system refuse a call of this program, or nothing where it can: the filters know the
// x86-64 numbering alone, and let the calls of any other architecture through.
inline std::optional<std::string> whySystemCallsCannotBeFiltered() {
#if defined(__x86_64__)
    return std::nullopt;
#else
    return "the system call filters know the x86-64 numbering alone";
#endif
}

// Installs the filter for the system call numbered `call`: `rules` run on that call alone and return what the system
// answers (SECCOMP_RET_ALLOW to make the call); every other call is made. False where the system refused the filter.
inline bool filterSystemCall(unsigned call, const std::vector<sock_filter>& rules) {
    std::vector<sock_filter> filter{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    filter.insert(filter.end(), rules.begin(), rules.end());
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

} // namespace fixture
