// Starts a process that ends at once, waits until it has ended, and ends without reaping it: the ended process passes
// to whoever adopts this one's orphans, and this one's process group holds it until it is reaped there. The tests of
// the child processes' supervision run it as a child whose group outlives it.

#include <sys/wait.h>
#include <unistd.h>

int main() {
    pid_t process = ::fork();
    if (process < 0) {
        return 1;
    }
    if (process == 0) {
        ::_exit(0);
    }
    siginfo_t ended{};
    return ::waitid(P_PID, static_cast<id_t>(process), &ended, WEXITED | WNOWAIT) == 0 ? 0 : 1;
}
