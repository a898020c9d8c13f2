#include "Platform/Process.hpp"

#include "Platform/FatalError.hpp"
#include "Platform/OpenFileShortage.hpp"
#include "Platform/SignalCleanup.hpp"
#include "Platform/WorkThread.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

// The glibc wrappers for pidfd_open and pidfd_send_signal lack C linkage in the headers of this toolchain, so the
// system calls are made directly.

namespace platform {

std::atomic<Process::ChildSpawning> Process::childSpawning{::posix_spawn};

// Made before the child is spawned, so that nothing the child's supervision needs can fail to be allocated once it
// runs; the identifiers are set as soon as it does.
struct Process::Child {
    Child() = default;
    ~Child() { closeDescriptor(); }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // Once the child is reaped, nothing may be signalled through its descriptor, which is given back.
    void reaped() {
        std::lock_guard lock(signalling);
        running = false;
        closeDescriptor();
    }

    void signal(int signalNumber) {
        std::lock_guard lock(signalling);
        if (running) {
            ::syscall(SYS_pidfd_send_signal, pidDescriptor, signalNumber, nullptr, 0);
        }
    }

    void closeDescriptor() {
        if (pidDescriptor >= 0) {
            ::close(pidDescriptor);
            pidDescriptor = -1;
        }
    }

    pid_t pid = 0;
    // Names this very child until it is reaped, so that no signal can reach a process that took its identifier over.
    int pidDescriptor = -1;
    std::atomic<bool> running{true};
    std::mutex signalling;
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

// The process groups of the children, so that a signal ending this process, or the end of the command, reaches them
// and whatever they started, also what a child left running in its group when it ended. A group's number is the
// process ID of its leader, the child. The group is listed as the child is spawned, under the lock, so that no child
// starts unseen while the signal is handed on.
//
// A listed number must never pass to another group while it is listed, or a signal would reach a stranger. The system
// keeps a group's number in use while the group holds a process, a zombie included, so a group is unlisted, under the
// same lock, as the last of its processes is reaped. The child itself is reaped by whoever awaits it; what the group's
// processes leave behind is this process's to reap, for it adopts the orphans of its descendants (it is their
// subreaper), and it reaps each as it ends: on SIGCHLD, and again after each child it reaps, since the orphans that
// had ended by then could not be seen past that child's zombie. So a group that outlived its child keeps neither its
// place nor its zombies once it has ended. Where orphans are not adopted they end elsewhere, unseen, and a group is
// unlisted as soon as its child is reaped.
class LiveChildren {
public:
    // Spawns a child with `spawnChild` and lists its group; once a signal is ending the process, waits for that end
    // instead. Room for the group is made before the child is spawned, so that no child runs unlisted: without memory
    // for it, the start fails (std::bad_alloc) and no child exists.
    template <typename SpawnChild> pid_t spawn(const SpawnChild &spawnChild) {
        std::unique_lock lock(mutex_);
        if (endingSignal.load() != 0) {
            lock.unlock();
            awaitEndIfEnding();
        }
        groups_.reserve(groups_.size() + 1);
        pid_t pid = spawnChild();
        groups_.push_back({pid, true});
        return pid;
    }

    // Waits for the child to end and reaps it, then reaps what has ended of what it left and unlists the groups that
    // hold nothing any more; returns the child's status.
    int reap(pid_t pid) {
        siginfo_t ended{};
        while (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
        }
        int status = 0;
        {
            std::lock_guard lock(mutex_);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            childReaped(pid);
            reapEndedOrphans();
        }
        changed_.notify_all();
        return status;
    }

    // Children start one at a time, so that a start that finds no descriptor left knows that what the children hold
    // is all that their ends will give back.
    [[nodiscard]] std::unique_lock<std::mutex> startAlone() { return std::unique_lock(starting_); }

    // A started child holds descriptors of this process (its pipes, the descriptor that names it) until its outputs
    // are collected; the count of the children that gave theirs back tells a start that found none left when to try
    // again. A start that fails after its child was counted gives nothing back that the start did not take itself.
    void childHoldsDescriptors() { changeDescriptorHolders(1, 0); }
    void childGaveDescriptorsBack() { changeDescriptorHolders(-1, 1); }
    void childStartFailed() { changeDescriptorHolders(-1, 0); }
    std::uint64_t returnedDescriptors() {
        std::lock_guard lock(mutex_);
        return returnedDescriptors_;
    }

    // For a start that found no descriptor left: waits, while children hold some, until a child has given its back
    // since `returnedBefore` was counted, and tells whether one has. With none held, no end will give any back.
    bool awaitDescriptorsReturned(std::uint64_t returnedBefore) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this, returnedBefore] {
            return returnedDescriptors_ != returnedBefore || descriptorHolders_ == 0;
        });
        return returnedDescriptors_ != returnedBefore;
    }

    // For SIGCHLD: reaps the orphans that have ended.
    void reapOrphans() {
        {
            std::lock_guard lock(mutex_);
            reapEndedOrphans();
        }
        changed_.notify_all();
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
    void adoptOrphans() {
        std::lock_guard lock(mutex_);
        isAdoptingOrphans_ = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    }

private:
    void changeDescriptorHolders(int holders, std::uint64_t returns) {
        {
            std::lock_guard lock(mutex_);
            descriptorHolders_ += holders;
            returnedDescriptors_ += returns;
        }
        changed_.notify_all();
    }

    struct Group {
        pid_t number;
        // Its leader, the child, is not reaped yet: whoever awaits it reaps it.
        bool isChildAwaited;
    };

    std::vector<Group>::iterator listed(pid_t number) {
        return std::find_if(groups_.begin(), groups_.end(), [number](const Group &group) {
            return group.number == number;
        });
    }

    bool isAwaitedChild(pid_t pid) {
        auto group = listed(pid);
        return group != groups_.end() && group->isChildAwaited;
    }

    void childReaped(pid_t pid) {
        auto group = listed(pid);
        if (group == groups_.end()) {
            return;
        }
        group->isChildAwaited = false;
        if (!isAdoptingOrphans_) {
            groups_.erase(group);
            return;
        }
        forgetIfEnded(pid);
    }

    // Whether the group holds no process and its child is not awaited: the child's ID keeps the number till then.
    static bool hasGroupEnded(const Group &group) {
        return !group.isChildAwaited && ::kill(-group.number, 0) != 0 && errno == ESRCH;
    }

    void forgetIfEnded(pid_t number) {
        auto group = listed(number);
        if (group != groups_.end() && hasGroupEnded(*group)) {
            groups_.erase(group);
        }
    }

    // Reaps every ended child of this process that nobody awaits, each with its group's unlisting, until none is left
    // or an awaited child's zombie comes first: whoever awaits that child reaps it, and then looks again.
    void reapEndedOrphans() {
        if (!isAdoptingOrphans_) {
            return;
        }
        while (true) {
            siginfo_t ended{};
            if (::waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid == 0 ||
                isAwaitedChild(ended.si_pid)) {
                return;
            }
            // A zombie still tells its group.
            pid_t group = ::getpgid(ended.si_pid);
            while (::waitpid(ended.si_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            forgetIfEnded(group);
        }
    }

    void signalAll(int signalNumber) const {
        for (const auto &group : groups_) {
            if (group.isChildAwaited) {
                signalGroup(group.number, signalNumber);
            } else {
                ::kill(-group.number, signalNumber);
            }
        }
    }

    bool hasEnded() {
        reapEndedOrphans();
        std::erase_if(groups_, hasGroupEnded);
        return groups_.empty();
    }

    // Not every end in a group is announced to this process (a process whose parent lives is that parent's to reap),
    // so the groups are looked at again every few milliseconds.
    void awaitEnd(std::unique_lock<std::mutex> &lock, std::chrono::steady_clock::time_point deadline) {
        while (!hasEnded() && std::chrono::steady_clock::now() < deadline) {
            changed_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + lookingInterval));
        }
    }

    static constexpr std::chrono::milliseconds lookingInterval{10};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Group> groups_;
    std::mutex starting_;
    int descriptorHolders_ = 0;
    std::uint64_t returnedDescriptors_ = 0;
    bool isAdoptingOrphans_ = false;
};

// Never destroyed: the threads that collect the children's outputs and the one that takes the signals are detached,
// and may still list, reap or signal while the process exits.
LiveChildren &liveChildren() {
    static auto *const children = new LiveChildren();
    return *children;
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

// A start the system refuses for want of memory or of process slots is the memory failure, and one it refuses for want
// of descriptors (for the pipes, the child's standard input or the descriptor that names the child) the shortage of
// open files, whatever the executable.
[[noreturn]] void failLaunch(const std::string &executablePath, int errorNumber) {
    if (errorNumber == EAGAIN || errorNumber == ENOMEM) {
        throw std::bad_alloc();
    }
    OpenFileShortage::throwIfShortage(errorNumber, "Launching “" + executablePath + "”");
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
    child->reaped();
    for (auto &stream : streams) {
        stream.descriptor.reset();
    }
    liveChildren().childGaveDescriptorsBack();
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

// Starts the child, its outputs' collection and its supervision. The handler is taken only once the child runs: a
// start that fails leaves it to the caller, with no child left.
std::shared_ptr<Process::Child> startChild(const std::string &executablePath, const std::vector<std::string> &arguments,
                                           Process::TerminationHandler &terminationHandler) {
    Pipe output = makePipe(executablePath);
    Pipe error = makePipe(executablePath);
    SpawnSettings settings;
    settings.configure(output.writingEnd.get(), error.writingEnd.get(), executablePath);
    auto argumentVector = argumentVectorOf(executablePath, arguments);
    auto child = std::make_shared<Process::Child>();
    child->pid = liveChildren().spawn([&] { return settings.spawn(executablePath, argumentVector); });
    // End of file comes only once every writer is gone: the child's copies are the only ones that may remain.
    output.writingEnd.reset();
    error.writingEnd.reset();
    liveChildren().childHoldsDescriptors();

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
        child->reaped();
        liveChildren().childStartFailed();
        throw;
    }
    return child;
}

} // namespace

Process::LaunchError::LaunchError(const std::string &executablePath, int errorNumber)
    : Error(errorDomain, errorNumber, "Launching “" + executablePath + "” failed: " + std::strerror(errorNumber)) {}

std::shared_ptr<Process> Process::launch(const std::string &executablePath, const std::vector<std::string> &arguments,
                                         TerminationHandler terminationHandler) {
    requireCleanupUnlocked();
    // Made first, so that nothing is left to allocate once the child runs.
    std::shared_ptr<Process> process(new Process(nullptr));
    while (true) {
        auto returnedBefore = liveChildren().returnedDescriptors();
        try {
            auto alone = liveChildren().startAlone();
            process->child_ = startChild(executablePath, arguments, terminationHandler);
            return process;
        } catch (const OpenFileShortage &) {
            if (!liveChildren().awaitDescriptorsReturned(returnedBefore)) {
                throw;
            }
        }
    }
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
    while (true) {
        if (::sigwait(&signals, &signalNumber) != 0) {
            continue;
        }
        if (signalNumber != SIGCHLD) {
            break;
        }
        liveChildren().reapOrphans();
    }
    liveChildren().stopStarts(signalNumber);
    auto stopped = SignalCleanup::stopChanges();
    liveChildren().end(signalNumber, childEndingTime);
    SignalCleanup::undoAll(stopped);
    endBy(signalNumber);
}

} // namespace

void Process::endChildrenWhenTerminated() {
    sigset_t signals;
    sigemptyset(&signals);
    // The orphans this process adopts are reaped as they end.
    sigaddset(&signals, SIGCHLD);
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction current {};
        // A signal the process was started to ignore (nohup) stays ignored.
        if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            sigaddset(&signals, signalNumber);
        }
    }
    // Blocked before any other thread starts, so that every thread inherits the mask and only the waiting thread
    // takes the signals.
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        ::pthread_detach(startThread(smallStackSize, [signals] { endOnSignal(signals); }));
    } catch (const std::bad_alloc &) {
        ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        return;
    }
    liveChildren().adoptOrphans();
}

void Process::endWhatChildrenLeftRunning() {
    awaitEndIfEnding();
    liveChildren().end(SIGTERM, childEndingTime);
    awaitEndIfEnding();
}

void Process::requireCleanupUnlocked() {
    if (SignalCleanup::isLockedByThisThread()) {
        fatalError("A child process is started or awaited while this thread holds the signal clean-up's lock: a "
                   "signal arriving meanwhile would wait for that lock for ever.");
    }
}

void Process::interrupt() {
    child_->signal(SIGINT);
}

} // namespace platform
