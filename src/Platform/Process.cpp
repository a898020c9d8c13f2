#include "Platform/Process.hpp"

#include "Platform/FatalError.hpp"
#include "Platform/FileDescriptor.hpp"
#include "Platform/FileSizeLimit.hpp"
#include "Platform/LiveChildren.hpp"
#include "Platform/OpenFileShortage.hpp"
#include "Platform/SignalCleanup.hpp"
#include "Platform/WorkThread.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

// The glibc wrappers for pidfd_open and pidfd_send_signal lack C linkage in the headers of this toolchain, so the
// system calls are made directly.

namespace platform {

std::atomic<Process::ChildSpawning> Process::childSpawning{::posix_spawn};

namespace {

void pauseFor(std::chrono::milliseconds pause) {
    std::this_thread::sleep_for(pause);
}

} // namespace

std::atomic<Process::ShortagePausing> Process::shortagePausing{pauseFor};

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

// Never destroyed: the threads that collect the children's outputs and the one that takes the signals are detached,
// and may still list, reap or signal while the process exits.
LiveChildren &liveChildren() {
    static auto *const children = new LiveChildren();
    return *children;
}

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
        // A session of its own, and so a group of its own, led by the child: ending that group ends whatever the
        // child started too, and with no controlling terminal nothing in it can wait on one.
        check(::posix_spawnattr_setflags(&attributes_,
                                         POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID),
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
    liveChildren().awaitEndIfEnding();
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
                                           Process::TerminationHandler &terminationHandler,
                                           std::optional<std::uint64_t> fileSizeLimit) {
    Pipe output = makePipe(executablePath);
    Pipe error = makePipe(executablePath);
    SpawnSettings settings;
    settings.configure(output.writingEnd.get(), error.writingEnd.get(), executablePath);
    auto argumentVector = argumentVectorOf(executablePath, arguments);
    auto child = std::make_shared<Process::Child>();
    child->pid = liveChildren().spawn([&] {
        // The child takes the limit from this process, which holds it for the start alone: no other child starts
        // meanwhile.
        std::optional<FileSizeLimit> limit;
        if (fileSizeLimit) {
            limit.emplace(*fileSizeLimit);
        }
        return settings.spawn(executablePath, argumentVector);
    });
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
        LiveChildren::signalGroup(child->pid, SIGKILL);
        liveChildren().reap(child->pid);
        child->reaped();
        // The child stops being counted only once nothing of its start holds a descriptor any more.
        output.readingEnd.reset();
        error.readingEnd.reset();
        liveChildren().childStartFailed();
        throw;
    }
    return child;
}

// Descriptors that other threads of the process hold for a moment are counted nowhere: the C library opens the list
// of processors as threads first take memory arenas of their own, and a command may read a file beside a start. So a
// start that finds none left while no child holds any tries again after pauses that double from a millisecond to
// half a second, and fails only when the shortage outlasts them all.
class ShortagePauses {
public:
    // Pauses before the next try; false once every pause has passed.
    bool pause() {
        if (next_ > longestPause) {
            return false;
        }
        Process::shortagePausing.load()(next_);
        next_ *= 2;
        return true;
    }

private:
    static constexpr std::chrono::milliseconds longestPause{512};
    std::chrono::milliseconds next_{1};
};

} // namespace

Process::LaunchError::LaunchError(const std::string &executablePath, int errorNumber)
    : Error(errorDomain, errorNumber, "Launching “" + executablePath + "” failed: " + std::strerror(errorNumber)) {}

std::shared_ptr<Process> Process::launch(const std::string &executablePath, const std::vector<std::string> &arguments,
                                         TerminationHandler terminationHandler,
                                         std::optional<std::uint64_t> fileSizeLimit) {
    requireCleanupUnlocked();
    // Made first, so that nothing is left to allocate once the child runs.
    std::shared_ptr<Process> process(new Process(nullptr));
    ShortagePauses pauses;
    while (true) {
        auto returnedBefore = liveChildren().returnedDescriptors();
        try {
            auto alone = liveChildren().startAlone();
            process->child_ = startChild(executablePath, arguments, terminationHandler, fileSizeLimit);
            return process;
        } catch (const OpenFileShortage &) {
            if (!liveChildren().awaitDescriptorsReturned(returnedBefore) && !pauses.pause()) {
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
    requireCleanupUnlocked();
    liveChildren().awaitEndIfEnding();
    liveChildren().end(SIGTERM, childEndingTime);
    liveChildren().awaitEndIfEnding();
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
