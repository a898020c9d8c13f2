#include "Platform/Process.hpp"

#include "Platform/FatalError.hpp"
#include "Platform/FileDescriptor.hpp"
#include "Platform/LiveChildren.hpp"
#include "Platform/OpenFileShortage.hpp"
#include "Platform/SignalCleanup.hpp"
#include "Platform/WorkThread.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <linux/futex.h>
#include <mutex>
#include <new>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

// The glibc wrappers for pidfd_open and pidfd_send_signal lack C linkage in the headers of this toolchain, so the
// system calls are made directly.

// Under AddressSanitizer or ThreadSanitizer the child runs in a copy of this process's memory, as a child of fork does,
// rather than in that memory itself: their run-time libraries keep what they know of this process's threads, stacks
// and signal handlers in it, and take every process the C library's clone creates for a copy of this one, so a child
// that shared the memory would change that knowledge for this process (ThreadSanitizer then stops this process at its
// next thread, AddressSanitizer finds the child's stack frames poisoned in this process's shadow memory). There the
// child is created by fork (forkChild), which the run-time libraries prepare for.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUARVEL_CHILD_COPIES_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUARVEL_CHILD_COPIES_MEMORY 1
#endif
#endif

namespace platform {

namespace {

#ifdef QUARVEL_CHILD_COPIES_MEMORY

// A page shared with the child, holding one robust futex, which tells this process that the child has started the
// executable or ended: the child takes the futex as its first step, and the system releases a robust futex its holder
// still holds both as the holder starts an executable and as it ends, marking it so (FUTEX_OWNER_DIED) and waking the
// thread that waits on it.
class StartGate {
public:
    StartGate() : page_(::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0)) {
        if (page_ != MAP_FAILED) {
            shared_ = new (page_) Shared{};
            // The system's list of the robust futexes the child holds, with this one alone in it.
            shared_->list.list.next = &shared_->entry;
            shared_->list.futex_offset =
                reinterpret_cast<char *>(&shared_->holder) - reinterpret_cast<char *>(&shared_->entry);
            shared_->entry.next = &shared_->list.list;
        }
    }
    ~StartGate() {
        if (page_ != MAP_FAILED) {
            ::munmap(page_, sizeof(Shared));
        }
    }
    StartGate(const StartGate &) = delete;
    StartGate &operator=(const StartGate &) = delete;

    // False, with errno set, where the system has no memory for the page.
    bool isOpen() const { return page_ != MAP_FAILED; }

    // The child's first step: it takes the futex, naming itself its holder. The store orders nothing for the sanitizer
    // to record (ThreadSanitizer would allocate for an ordered one, as setSignalAction tells): the system reads it.
    void take() {
        ::syscall(SYS_set_robust_list, &shared_->list, sizeof shared_->list);
        shared_->holder.store(static_cast<std::uint32_t>(::gettid()) | FUTEX_WAITERS, std::memory_order_relaxed);
    }

    // Returns once the child has started the executable or ended. A child that ended before it took the futex (killed
    // at its very start) leaves the futex as it was, so the wait looks at intervals whether the child has ended.
    void awaitRelease(pid_t child) {
        while (true) {
            std::uint32_t holder = shared_->holder.load();
            if ((holder & FUTEX_OWNER_DIED) != 0) {
                return;
            }
            timespec interval{0, 100'000'000};
            if (::syscall(SYS_futex, &shared_->holder, FUTEX_WAIT, holder, &interval, nullptr, 0) != 0 &&
                errno == ETIMEDOUT && hasEnded(child)) {
                return;
            }
        }
    }

private:
    static bool hasEnded(pid_t child) {
        siginfo_t state{};
        return ::waitid(P_PID, static_cast<id_t>(child), &state, WEXITED | WNOHANG | WNOWAIT) != 0 ||
               state.si_pid == child;
    }

    struct Shared {
        robust_list_head list{};
        robust_list entry{};
        // The holder's thread ID, and the flag that has the system wake the waiter as it releases the futex.
        std::atomic<std::uint32_t> holder{FUTEX_WAITERS};
    };
    void *page_;
    Shared *shared_ = nullptr;
};

// Under the sanitizers the child is created by fork, which their run-time libraries prepare for: they hold their own
// locks across it, so that the child finds none of them taken. A child that clone created in a copy of this process's
// memory could inherit such a lock as another thread held it, and wait for it for ever in its first call that the
// library intercepts. As with CLONE_VFORK, the calling thread goes on only once the child has started the executable
// or ended; the stack is left unused, as the child runs on its copy of this thread's own.
pid_t forkChild(int (*childMain)(void *), void *, int, void *argument) {
    StartGate gate;
    if (!gate.isOpen()) {
        return -1;
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        gate.take();
        ::_exit(childMain(argument));
    }
    if (pid > 0) {
        gate.awaitRelease(pid);
    }
    return pid;
}

#else

pid_t cloneChild(int (*childMain)(void *), void *stackTop, int flags, void *argument) {
    return ::clone(childMain, stackTop, flags, argument);
}

#endif

} // namespace

#ifdef QUARVEL_CHILD_COPIES_MEMORY
std::atomic<Process::ChildSpawning> Process::childSpawning{forkChild};
#else
std::atomic<Process::ChildSpawning> Process::childSpawning{cloneChild};
#endif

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

// The environment's entries as the system takes them, ending with a null pointer.
std::vector<char *> environmentVectorOf(const std::vector<std::string> &entries) {
    std::vector<char *> environmentVector;
    environmentVector.reserve(entries.size() + 1);
    for (const auto &entry : entries) {
        environmentVector.push_back(const_cast<char *>(entry.c_str()));
    }
    environmentVector.push_back(nullptr);
    return environmentVector;
}

rlimit ownLimit(int resource) {
    rlimit current{};
    ::getrlimit(resource, &current);
    return current;
}

// The limit the child takes in place of this process's: the soft and the hard one each at most `most`.
std::optional<rlimit> loweredLimit(int resource, std::optional<std::uint64_t> most) {
    if (!most) {
        return std::nullopt;
    }
    auto current = ownLimit(resource);
    auto bound = static_cast<rlim_t>(*most);
    return rlimit{std::min(current.rlim_cur, bound), std::min(current.rlim_max, bound)};
}

// The limit on file sizes the child takes in place of this process's: `most`, soft and hard, within this process's hard
// limit, whatever its soft one.
std::optional<rlimit> fileSizeLimitWithin(std::optional<std::uint64_t> most) {
    if (!most) {
        return std::nullopt;
    }
    auto limit = std::min(ownLimit(RLIMIT_FSIZE).rlim_max, static_cast<rlim_t>(*most));
    return rlimit{limit, limit};
}

// The descriptor the child holds the inherited one as.
constexpr int inheritedDescriptorNumber = 3;
// The lowest descriptor above the places of the child's standard streams and inherited descriptor.
constexpr int firstUnplacedDescriptor = inheritedDescriptorNumber + 1;

// Everything the child needs to become the executable, made before the child is created: until it starts the
// executable, the child runs in this process's memory, where it must neither allocate nor take a lock. The child
// leaves the error number of a step that failed at the far end of its stack (ChildStack), for this process to read
// once the child has ended.
struct ChildSetup {
    ChildSetup(const std::string &executablePath, const std::vector<std::string> &arguments,
               const Process::LaunchOptions &options, int standardOutput, int standardError)
        : executablePath(executablePath.c_str()), argumentVector(argumentVectorOf(executablePath, arguments)),
          ownEnvironment(options.environment ? environmentVectorOf(*options.environment) : std::vector<char *>()),
          environment(options.environment ? ownEnvironment.data() : environ),
          workingDirectory(options.workingDirectory ? options.workingDirectory->c_str() : nullptr),
          standardOutput(standardOutput), standardError(standardError),
          inheritedDescriptor(options.inheritedDescriptor.value_or(-1)), keepsOwnerRights(options.keepsOwnerRights),
          fileSizeLimit(fileSizeLimitWithin(options.fileSizeLimit)), noCoreFile{0, ownLimit(RLIMIT_CORE).rlim_max},
          coreFileSizeLimit(loweredLimit(RLIMIT_CORE, options.coreFileSizeLimit).value_or(ownLimit(RLIMIT_CORE))) {}

    const char *executablePath;
    std::vector<char *> argumentVector;
    // The entries the options give; empty where the child inherits this process's environment.
    std::vector<char *> ownEnvironment;
    char *const *environment;
    // None where the child starts in this process's working directory.
    const char *workingDirectory;
    int standardOutput;
    int standardError;
    // -1 where the child inherits none.
    int inheritedDescriptor;
    bool keepsOwnerRights;
    std::optional<rlimit> fileSizeLimit;
    // The child's limit on core files until it starts the executable: none, with the hard limit kept, so that it may
    // take the next one then.
    rlimit noCoreFile;
    // The one it starts the executable with: the one asked for, or else this process's.
    rlimit coreFileSizeLimit;
    int *errorNumber = nullptr;
};

// What follows up to childMain runs in the child before it starts the executable, and calls nothing but system calls
// that are safe in a signal handler. A step that fails returns false with errno set.

#ifdef QUARVEL_CHILD_COPIES_MEMORY

// A signal's action as the system call takes it (rt_sigaction), with a mask of the 64 signals.
struct SystemSignalAction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    std::uint64_t mask;
};

// ThreadSanitizer's sigaction records each action for the handlers it runs in the program's place, allocating under a
// lock of its run-time library that its fork does not take: a thread that ends as the tool forks may hold it, and the
// child would wait for it for ever. So the child has the system call set the action, which for the default and the
// ignoring dispositions it sets needs no restorer. The signals the C library keeps for itself, from the system's first
// real-time signal up to the library's, keep their actions, as the library's sigaction refuses to change them.
void setSignalAction(int signalNumber, const struct sigaction &action) {
    if (signalNumber >= __SIGRTMIN && signalNumber < SIGRTMIN) {
        return;
    }
    SystemSignalAction systemAction{action.sa_handler, static_cast<unsigned long>(action.sa_flags), nullptr, 0};
    std::memcpy(&systemAction.mask, &action.sa_mask, sizeof systemAction.mask);
    ::syscall(SYS_rt_sigaction, signalNumber, &systemAction, nullptr, sizeof systemAction.mask);
}

#else

void setSignalAction(int signalNumber, const struct sigaction &action) {
    ::sigaction(signalNumber, &action, nullptr);
}

#endif

// Every signal at its default disposition, whatever this process catches or ignores, so that SIGINT always reaches the
// child, SIGXFSZ ends it at its file-size limit, and no handler of this process runs in the child; and none pending.
// Until the child led a session of its own, a signal sent to this process's group (Ctrl-\ or Ctrl-C at a terminal)
// reached it too, and waits, blocked, to end it by its default action as soon as it unblocks its signals, though this
// process takes that signal or ignores it: setting a signal to be ignored discards it where it is pending. The system
// refuses the signals no process can catch, and the C library those it keeps for itself, whose handlers act on
// nothing but the library's own requests.
void discardPendingSignalsAndRestoreDefaults() {
    struct sigaction ignoreAction {};
    ignoreAction.sa_handler = SIG_IGN;
    sigemptyset(&ignoreAction.sa_mask);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        setSignalAction(signalNumber, ignoreAction);
        setSignalAction(signalNumber, defaultAction);
    }
}

// Has the descriptor at the place, open across the start of the executable.
bool place(int descriptor, int place) {
    if (descriptor == place) {
        return ::fcntl(place, F_SETFD, 0) == 0;
    }
    return ::dup2(descriptor, place) == place;
}

// A descriptor the child is given, and the place it takes in the child.
struct Placement {
    int descriptor;
    int place;
};

// The pipes as standard output and standard error, the inherited descriptor as descriptor 3, /dev/null as standard
// input, and nothing else open. A descriptor that lies on the place of another is first copied above the places, so
// that placing one never closes another that is still to be placed.
bool placeDescriptors(const ChildSetup &setup) {
    std::array<Placement, 3> placements{{{setup.standardOutput, STDOUT_FILENO},
                                         {setup.standardError, STDERR_FILENO},
                                         {setup.inheritedDescriptor, inheritedDescriptorNumber}}};
    std::size_t count = setup.inheritedDescriptor >= 0 ? 3 : 2;
    for (std::size_t index = 0; index < count; ++index) {
        auto &placement = placements[index];
        if (placement.descriptor < firstUnplacedDescriptor && placement.descriptor != placement.place) {
            placement.descriptor = ::fcntl(placement.descriptor, F_DUPFD_CLOEXEC, firstUnplacedDescriptor);
            if (placement.descriptor < 0) {
                return false;
            }
        }
    }
    for (std::size_t index = 0; index < count; ++index) {
        if (!place(placements[index].descriptor, placements[index].place)) {
            return false;
        }
    }
    int nullDevice = ::open("/dev/null", O_RDONLY);
    if (nullDevice < 0 || !place(nullDevice, STDIN_FILENO)) {
        return false;
    }
    unsigned int firstClosed = setup.inheritedDescriptor >= 0 ? firstUnplacedDescriptor : inheritedDescriptorNumber;
    return ::close_range(firstClosed, ~0U, 0) == 0;
}

bool enterWorkingDirectory(const ChildSetup &setup) {
    return setup.workingDirectory == nullptr || ::chdir(setup.workingDirectory) == 0;
}

// The child's mask of modes is its own copy of this process's: changing it changes nothing here.
void keepOwnerRights(const ChildSetup &setup) {
    if (setup.keepsOwnerRights) {
        ::umask(::umask(0) & (S_IRWXG | S_IRWXO));
    }
}

bool setLimit(int resource, const rlimit &limit) {
    return ::setrlimit(resource, &limit) == 0;
}

bool setLimitIfGiven(int resource, const std::optional<rlimit> &limit) {
    return !limit || setLimit(resource, *limit);
}

bool unblockEverySignal() {
    sigset_t noSignals;
    sigemptyset(&noSignals);
    return ::sigprocmask(SIG_SETMASK, &noSignals, nullptr) == 0;
}

// The child's first step: whatever ends it before it starts the executable (a signal sent to it alone, a system call
// that a filter answers with SIGSYS) leaves no core file of this process's memory, which it runs in. A session of its
// own, and so a group of its own, led by the child: ending that group ends whatever the child started too, and with no
// controlling terminal nothing in it can wait on one. Signals stay blocked until the last steps, and what was sent to
// this process's group meanwhile is discarded. The limit on core files it runs the executable with comes last.
bool prepareChild(const ChildSetup &setup) {
    if (!setLimit(RLIMIT_CORE, setup.noCoreFile) || ::setsid() < 0) {
        return false;
    }
    discardPendingSignalsAndRestoreDefaults();
    keepOwnerRights(setup);
    return placeDescriptors(setup) && enterWorkingDirectory(setup) &&
           setLimitIfGiven(RLIMIT_FSIZE, setup.fileSizeLimit) && unblockEverySignal() &&
           setLimit(RLIMIT_CORE, setup.coreFileSizeLimit);
}

int childMain(void *argument) {
    auto &setup = *static_cast<ChildSetup *>(argument);
    if (prepareChild(setup)) {
        // Called through the procedure linkage table like any function of the C library, not as the system call, so
        // that a library preloaded into this process (LD_PRELOAD) that interposes execve does so in the child too.
        ::execve(setup.executablePath, setup.argumentVector.data(), setup.environment);
    }
    *setup.errorNumber = errno;
    ::_exit(127);
}

#ifdef QUARVEL_CHILD_COPIES_MEMORY
constexpr int childMemorySharing = 0;
constexpr int childStackSharing = MAP_SHARED;
#else
constexpr int childMemorySharing = CLONE_VM;
constexpr int childStackSharing = MAP_PRIVATE;
#endif

// The stack the child runs on until it starts the executable: it shares this process's memory meanwhile, so it must
// not run on the stack of the thread that creates it. Ample for the steps above and for an interposed execve. Its far
// end, which the stack does not reach, holds the error number of a step that failed; under the sanitizers, where the
// child runs in a copy of this process's memory on its copy of this thread's stack (forkChild), the mapping is shared
// with this process all the same, so that this process reads the error number there.
class ChildStack {
public:
    explicit ChildStack(const std::string &executablePath)
        : base_(::mmap(nullptr, size, PROT_READ | PROT_WRITE, childStackSharing | MAP_ANONYMOUS | MAP_STACK, -1, 0)) {
        if (base_ == MAP_FAILED) {
            failLaunch(executablePath, errno);
        }
    }
    ~ChildStack() { ::munmap(base_, size); }
    ChildStack(const ChildStack &) = delete;
    ChildStack &operator=(const ChildStack &) = delete;

    // The stack grows down from here.
    void *top() const { return static_cast<char *>(base_) + size; }
    // 0 until a step of the child fails.
    int &errorNumber() const { return *static_cast<int *>(base_); }

private:
    static constexpr std::size_t size = 256 * 1024;
    void *base_;
};

// Creates the child as the C library's posix_spawn does: in this process's memory (but under the sanitizers, above),
// with this thread suspended until the child has started the executable or ended, so that a large process is not
// copied, nor refused the start by a system that commits no more memory than it has. Every signal is blocked in this
// thread meanwhile, and so in the child, which inherits the mask: no handler of this process runs in the child before
// it has restored the default dispositions. A child that ended without starting the executable is reaped here, before
// anybody has listed it, and the start fails with its error.
pid_t createChild(ChildSetup &setup, const std::string &executablePath) {
    ChildStack stack(executablePath);
    setup.errorNumber = &stack.errorNumber();
    sigset_t allSignals;
    sigfillset(&allSignals);
    sigset_t previousMask;
    ::pthread_sigmask(SIG_BLOCK, &allSignals, &previousMask);
    pid_t pid =
        Process::childSpawning.load()(childMain, stack.top(), childMemorySharing | CLONE_VFORK | SIGCHLD, &setup);
    int creationError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    if (pid < 0) {
        failLaunch(executablePath, creationError);
    }
    if (stack.errorNumber() != 0) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        failLaunch(executablePath, stack.errorNumber());
    }
    return pid;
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
                                           const Process::LaunchOptions &options) {
    Pipe output = makePipe(executablePath);
    Pipe error = makePipe(executablePath);
    ChildSetup setup(executablePath, arguments, options, output.writingEnd.get(), error.writingEnd.get());
    auto child = std::make_shared<Process::Child>();
    child->pid = liveChildren().spawn([&] { return createChild(setup, executablePath); });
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
                                         TerminationHandler terminationHandler, const LaunchOptions &options) {
    requireCleanupUnlocked();
    // Made first, so that nothing is left to allocate once the child runs.
    std::shared_ptr<Process> process(new Process(nullptr));
    ShortagePauses pauses;
    while (true) {
        auto returnedBefore = liveChildren().returnedDescriptors();
        try {
            auto alone = liveChildren().startAlone();
            process->child_ = startChild(executablePath, arguments, terminationHandler, options);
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

// Ends this process by the signal as if nothing had caught it, leaving no core file: SIGQUIT's default action would
// write one.
[[noreturn]] void endBy(int signalNumber) {
    rlimit noCoreFile{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCoreFile);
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

// The signal the children's groups are handed when this one ends the process: SIGINT in place of SIGQUIT, whose
// default action would have each child that does not handle it write a core file.
int signalForChildren(int signalNumber) {
    return signalNumber == SIGQUIT ? SIGINT : signalNumber;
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
    liveChildren().end(signalForChildren(signalNumber), childEndingTime);
    SignalCleanup::undoAll(stopped);
    endBy(signalNumber);
}

// The signals the thread of endOnSignal takes. The orphans this process adopts are reaped as they end (SIGCHLD). A
// signal the process was started to ignore (nohup) stays ignored.
sigset_t terminatingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGCHLD);
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            sigaddset(&signals, signalNumber);
        }
    }
    return signals;
}

} // namespace

void Process::holdTerminatingSignals() {
    auto signals = terminatingSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void Process::endChildrenWhenTerminated() {
    auto signals = terminatingSignals();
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
