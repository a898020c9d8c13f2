#include "Platform/Process.hpp"

#include "Platform/SignalCleanup.hpp"
#include "Platform/WorkThread.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// The glibc wrappers for pidfd_open and pidfd_send_signal lack C linkage in the headers of this toolchain, so the
// system calls are made directly.

namespace platform {

std::atomic<Process::ChildSpawning> Process::childSpawning{::posix_spawn};

// Made before the child is spawned, so that nothing the child's supervision needs can fail to be allocated once it
// runs; the identifiers are set as soon as it does.
struct Process::Child {
    Child() = default;
    ~Child() {
        if (pidDescriptor >= 0) {
            ::close(pidDescriptor);
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    pid_t pid = 0;
    // Names this very child even after it has been reaped and its identifier reused, so a late signal cannot
    // reach an unrelated process.
    int pidDescriptor = -1;
    std::atomic<bool> running{true};
};

namespace {

// The signal that is ending this process, 0 while none is.
std::atomic<int> endingSignal{0};

// Once a signal is ending the process, no child starts and no child's end is reported: the command that waits for one
// must not go on, changing its output while that output is being removed. The calling thread waits for the end of the
// process instead; it blocks the signals, so nothing interrupts the wait.
void awaitEndIfEnding() {
    while (endingSignal.load() != 0) {
        ::pause();
    }
}

// Signals the process group the child leads, or the child alone once it has left that group.
void signalGroup(pid_t pid, int signalNumber) {
    if (::kill(-pid, signalNumber) != 0 && errno == ESRCH) {
        ::kill(pid, signalNumber);
    }
}

// The children not reaped yet, and the process groups they started, so that a signal ending this process can reach
// them and whatever they started, also what a child left running in its group when it ended. A child is listed as it
// is spawned and taken off as it is reaped, both under the lock: the process group a listed child's identifier names
// is its own, never another's that took the identifier over. Its group stays listed after it was reaped as long as
// the group holds a process: this process adopts what the group's processes leave behind (it is the children's
// subreaper) and reaps none of it before the end, so the group's identifier stays in use, never another's, until the
// group has ended. The slots are fixed, so that neither listing nor ending allocates.
class LiveChildren {
public:
    // Spawns a child with `spawnChild` and lists it; once a signal is ending the process, waits for that end instead.
    // A child beyond the slots is not listed, and not reached by signals that end the process.
    template <typename SpawnChild> pid_t spawn(const SpawnChild &spawnChild) {
        std::unique_lock lock(mutex_);
        if (endingSignal.load() != 0) {
            lock.unlock();
            awaitEndIfEnding();
        }
        pid_t pid = spawnChild();
        auto freeChild = std::find(children_.begin(), children_.end(), 0);
        auto freeGroup = std::find(groups_.begin(), groups_.end(), 0);
        if (freeChild != children_.end() && freeGroup != groups_.end()) {
            *freeChild = pid;
            *freeGroup = pid;
        }
        return pid;
    }

    // Waits for the child to end, reaps it and takes it off the list, and its group too once nothing runs in it;
    // returns the child's status.
    int reap(pid_t pid) {
        siginfo_t ended{};
        while (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
        }
        int status = 0;
        {
            std::lock_guard lock(mutex_);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            std::replace(children_.begin(), children_.end(), pid, 0);
            forgetGroupIfEnded(pid);
        }
        changed_.notify_all();
        return status;
    }

    // From the thread the ending signal reached: no child starts from now on.
    void stopStarts(int signalNumber) {
        std::lock_guard lock(mutex_);
        endingSignal.store(signalNumber);
    }

    // Hands the signal on to every listed group and gives what runs in them the ending time to end; the groups that
    // still hold a process then are killed, and awaited as long again, which SIGKILL leaves them no say in.
    void end(int signalNumber, std::chrono::steady_clock::duration endingTime) {
        std::unique_lock lock(mutex_);
        signalAll(signalNumber);
        awaitEnd(lock, std::chrono::steady_clock::now() + endingTime);
        signalAll(SIGKILL);
        awaitEnd(lock, std::chrono::steady_clock::now() + endingTime);
    }

    // Makes this process the one that adopts the orphans of its descendants.
    static void adoptOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

private:
    bool isListedChild(pid_t pid) const { return std::find(children_.begin(), children_.end(), pid) != children_.end(); }

    void signalAll(int signalNumber) const {
        for (pid_t group : groups_) {
            if (group == 0) {
                continue;
            }
            if (isListedChild(group)) {
                signalGroup(group, signalNumber);
            } else {
                ::kill(-group, signalNumber);
            }
        }
    }

    void forgetGroupIfEnded(pid_t group) {
        if (::kill(-group, 0) != 0 && errno == ESRCH) {
            std::replace(groups_.begin(), groups_.end(), group, 0);
        }
    }

    // Reaps what the groups of reaped children left to this process, and forgets the groups that hold nothing any
    // more. A group whose leader is still listed is left alone, for its leader is reaped by whoever awaits it.
    void reapOrphans() {
        for (pid_t group : groups_) {
            if (group == 0 || isListedChild(group)) {
                continue;
            }
            siginfo_t ended{};
            while (::waitid(P_PGID, static_cast<id_t>(group), &ended, WEXITED | WNOHANG) == 0 && ended.si_pid != 0) {
                ended = {};
            }
            forgetGroupIfEnded(group);
        }
    }

    bool hasEnded() {
        reapOrphans();
        return std::all_of(groups_.begin(), groups_.end(), [](pid_t group) { return group == 0; });
    }

    // Orphans are not announced, so the groups are looked at again every few milliseconds.
    void awaitEnd(std::unique_lock<std::mutex> &lock, std::chrono::steady_clock::time_point deadline) {
        while (!hasEnded() && std::chrono::steady_clock::now() < deadline) {
            changed_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + lookingInterval));
        }
    }

    static constexpr std::size_t capacity = 1024;
    static constexpr std::chrono::milliseconds lookingInterval{10};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<pid_t, capacity> children_{};
    std::array<pid_t, capacity> groups_{};
};

LiveChildren &liveChildren() {
    static LiveChildren children;
    return children;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor = -1) : descriptor_(descriptor) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor &&other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }
    FileDescriptor &operator=(FileDescriptor &&other) noexcept {
        if (this != &other) {
            reset();
            descriptor_ = other.descriptor_;
            other.descriptor_ = -1;
        }
        return *this;
    }

    int get() const { return descriptor_; }
    bool isOpen() const { return descriptor_ >= 0; }
    void reset() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
            descriptor_ = -1;
        }
    }

private:
    int descriptor_;
};

struct Pipe {
    FileDescriptor readingEnd;
    FileDescriptor writingEnd;
};

// A start the system refuses for want of memory or of process slots is the memory failure, whatever the executable.
[[noreturn]] void failLaunch(const std::string &executablePath, int errorNumber) {
    if (errorNumber == EAGAIN || errorNumber == ENOMEM) {
        throw std::bad_alloc();
    }
    throw Process::LaunchError(executablePath, errorNumber);
}

void check(int result, const std::string &executablePath) {
    if (result != 0) {
        failLaunch(executablePath, result);
    }
}

// Both ends close on exec, so a child never holds the pipes of its siblings open.
Pipe makePipe(const std::string &executablePath) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        failLaunch(executablePath, errno);
    }
    Pipe pipe{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
    // Only our end is non-blocking: the collector must never wait on one pipe while the child fills the other.
    if (::fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0) {
        failLaunch(executablePath, errno);
    }
    return pipe;
}

class SpawnSettings {
public:
    SpawnSettings() {
        ::posix_spawn_file_actions_init(&fileActions_);
        ::posix_spawnattr_init(&attributes_);
    }
    ~SpawnSettings() {
        ::posix_spawn_file_actions_destroy(&fileActions_);
        ::posix_spawnattr_destroy(&attributes_);
    }
    SpawnSettings(const SpawnSettings &) = delete;
    SpawnSettings &operator=(const SpawnSettings &) = delete;

    void configure(int standardOutput, int standardError, const std::string &executablePath) {
        check(::posix_spawn_file_actions_addopen(&fileActions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0),
              executablePath);
        check(::posix_spawn_file_actions_adddup2(&fileActions_, standardOutput, STDOUT_FILENO), executablePath);
        check(::posix_spawn_file_actions_adddup2(&fileActions_, standardError, STDERR_FILENO), executablePath);
        check(::posix_spawn_file_actions_addclosefrom_np(&fileActions_, STDERR_FILENO + 1), executablePath);
        // The child starts with no blocked signals and default dispositions, whatever this process ignores, so
        // that SIGINT always reaches it.
        sigset_t noSignals;
        sigemptyset(&noSignals);
        check(::posix_spawnattr_setsigmask(&attributes_, &noSignals), executablePath);
        sigset_t allSignals;
        sigfillset(&allSignals);
        check(::posix_spawnattr_setsigdefault(&attributes_, &allSignals), executablePath);
        // A group of its own, led by the child: ending that group ends whatever the child started too.
        check(::posix_spawnattr_setpgroup(&attributes_, 0), executablePath);
        check(::posix_spawnattr_setflags(&attributes_,
                                         POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP),
              executablePath);
    }

    pid_t spawn(const std::string &executablePath, const std::vector<char *> &argumentVector) {
        pid_t pid = 0;
        check(Process::childSpawning.load()(&pid, executablePath.c_str(), &fileActions_, &attributes_,
                                            argumentVector.data(), environ),
              executablePath);
        return pid;
    }

private:
    posix_spawn_file_actions_t fileActions_;
    posix_spawnattr_t attributes_;
};

// The executable path and the arguments as the system takes them, ending with a null pointer.
std::vector<char *> argumentVectorOf(const std::string &executablePath, const std::vector<std::string> &arguments) {
    std::vector<char *> argumentVector;
    argumentVector.reserve(arguments.size() + 2);
    argumentVector.push_back(const_cast<char *>(executablePath.c_str()));
    for (const auto &argument : arguments) {
        argumentVector.push_back(const_cast<char *>(argument.c_str()));
    }
    argumentVector.push_back(nullptr);
    return argumentVector;
}

// Appends everything the pipe holds at this moment; closes the pipe at end of file.
void readAvailable(FileDescriptor &descriptor, std::string &bytes) {
    char buffer[1 << 16];
    while (true) {
        ssize_t count = ::read(descriptor.get(), buffer, sizeof buffer);
        if (count > 0) {
            bytes.append(buffer, static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        descriptor.reset();
        return;
    }
}

struct Stream {
    FileDescriptor descriptor;
    std::string bytes;
};

// Reads both pipes until both are closed or the child has ended. Once it has ended, everything it wrote is in the
// pipes; a descendant that inherited them and writes on must not hold the result back.
void drain(int pidDescriptor, std::array<Stream, 2> &streams) {
    while (streams[0].descriptor.isOpen() || streams[1].descriptor.isOpen()) {
        std::array<pollfd, 3> events{pollfd{streams[0].descriptor.get(), POLLIN, 0},
                                     pollfd{streams[1].descriptor.get(), POLLIN, 0}, pollfd{pidDescriptor, POLLIN, 0}};
        if (::poll(events.data(), events.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        for (std::size_t index = 0; index < streams.size(); ++index) {
            if (events[index].revents != 0) {
                readAvailable(streams[index].descriptor, streams[index].bytes);
            }
        }
        if (events[2].revents != 0) {
            for (auto &stream : streams) {
                if (stream.descriptor.isOpen()) {
                    readAvailable(stream.descriptor, stream.bytes);
                }
            }
            return;
        }
    }
}

void collect(std::shared_ptr<Process::Child> child, std::array<Stream, 2> streams,
             Process::TerminationHandler terminationHandler) {
    Process::Termination termination;
    try {
        drain(child->pidDescriptor, streams);
    } catch (const std::bad_alloc &) {
        // The child's further writes fail, or end it, instead of filling the pipes for ever.
        termination.collectingFailure = std::current_exception();
        for (auto &stream : streams) {
            stream.descriptor.reset();
        }
    }
    int status = liveChildren().reap(child->pid);
    child->running = false;
    awaitEndIfEnding();
    if (WIFSIGNALED(status)) {
        termination.reason = Process::Termination::Reason::uncaughtSignal;
        termination.status = WTERMSIG(status);
    } else {
        termination.status = WEXITSTATUS(status);
    }
    termination.standardOutput = std::move(streams[0].bytes);
    termination.standardError = std::move(streams[1].bytes);
    terminationHandler(std::move(termination));
}

} // namespace

Process::LaunchError::LaunchError(const std::string &executablePath, int errorNumber)
    : Error(errorDomain, errorNumber, "Launching “" + executablePath + "” failed: " + std::strerror(errorNumber)) {}

std::shared_ptr<Process> Process::launch(const std::string &executablePath, const std::vector<std::string> &arguments,
                                         TerminationHandler terminationHandler) {
    Pipe output = makePipe(executablePath);
    Pipe error = makePipe(executablePath);
    SpawnSettings settings;
    settings.configure(output.writingEnd.get(), error.writingEnd.get(), executablePath);
    auto argumentVector = argumentVectorOf(executablePath, arguments);
    auto child = std::make_shared<Child>();
    std::shared_ptr<Process> process(new Process(child));
    child->pid = liveChildren().spawn([&] { return settings.spawn(executablePath, argumentVector); });
    // End of file comes only once every writer is gone: the child's copies are the only ones that may remain.
    output.writingEnd.reset();
    error.writingEnd.reset();

    try {
        child->pidDescriptor = static_cast<int>(::syscall(SYS_pidfd_open, child->pid, 0));
        if (child->pidDescriptor < 0) {
            failLaunch(executablePath, errno);
        }
        std::array<Stream, 2> streams{Stream{std::move(output.readingEnd), {}},
                                      Stream{std::move(error.readingEnd), {}}};
        auto collector = startThread(smallStackSize, [child, streams = std::move(streams),
                                                      terminationHandler = std::move(terminationHandler)]() mutable {
            collect(child, std::move(streams), std::move(terminationHandler));
        });
        ::pthread_detach(collector);
    } catch (...) {
        signalGroup(child->pid, SIGKILL);
        liveChildren().reap(child->pid);
        child->running = false;
        throw;
    }
    return process;
}

pid_t Process::processIdentifier() const {
    return child_->pid;
}

bool Process::isRunning() const {
    return child_->running;
}

namespace {

// How long the children get to end after the signal was handed on to them, before those still running are killed.
constexpr std::chrono::seconds childEndingTime{5};

// Ends this process by the signal as if nothing had caught it.
[[noreturn]] void endBy(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
    sigset_t signal;
    sigemptyset(&signal);
    sigaddset(&signal, signalNumber);
    ::pthread_sigmask(SIG_UNBLOCK, &signal, nullptr);
    ::raise(signalNumber);
    // Not reached: the signal's default action ends the process.
    ::_exit(128 + signalNumber);
}

// Waits on a thread of its own for the signals that every other thread blocks, so that ending the process may do
// what no signal handler could: it stops the command's changes to its output, hands the signal on to the children,
// waits for them to end, kills those that would not, undoes what the command changed, and then lets the signal end the
// process. Nothing the command started runs on to write into its output once the process has ended.
[[noreturn]] void endOnSignal(sigset_t signals) {
    int signalNumber = 0;
    while (::sigwait(&signals, &signalNumber) != 0) {
    }
    liveChildren().stopStarts(signalNumber);
    auto stopped = SignalCleanup::stopChanges();
    liveChildren().end(signalNumber, childEndingTime);
    SignalCleanup::undoAll(stopped);
    endBy(signalNumber);
}

} // namespace

void Process::endChildrenWhenTerminated() {
    liveChildren();
    sigset_t signals;
    sigemptyset(&signals);
    bool isWaitedFor = false;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction current {};
        // A signal the process was started to ignore (nohup) stays ignored.
        if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            sigaddset(&signals, signalNumber);
            isWaitedFor = true;
        }
    }
    if (!isWaitedFor) {
        return;
    }
    LiveChildren::adoptOrphans();
    // Blocked before any other thread starts, so that every thread inherits the mask and only the waiting thread
    // takes the signals.
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        ::pthread_detach(startThread(smallStackSize, [signals] { endOnSignal(signals); }));
    } catch (const std::bad_alloc &) {
        ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    }
}

void Process::interrupt() {
    if (child_->running) {
        ::syscall(SYS_pidfd_send_signal, child_->pidDescriptor, SIGINT, nullptr, 0);
    }
}

} // namespace platform
