#pragma once

#include "Platform/Error.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// What a child is given beside its executable and arguments (Process::launch), each applied in the child alone,
// between its creation and the start of the executable: the limits, environment, working directory and descriptors of
// the process that starts it never change for it.
struct ProcessLaunchOptions {
    // The child's limit on the size of any file it writes (RLIMIT_FSIZE, soft and hard) is this many bytes, or this
    // process's hard limit where that is lower: a lower soft limit of this process's is raised for the child, as any
    // process may raise its own up to its hard limit. SIGXFSZ is at its default in the child, so it writes no file
    // past the limit: the signal ends it, or it fails on the short write that reaches the limit.
    std::optional<std::uint64_t> fileSizeLimit{};
    // The child's limit on the size of a core file (RLIMIT_CORE, soft and hard) is lowered to at most this many
    // bytes; with 0 the child leaves no core file. It takes that limit, or else this process's, only as it starts the
    // executable: until then it runs in this process's memory, which a core file would hold, and its limit is 0.
    std::optional<std::uint64_t> coreFileSizeLimit{};
    // The child's whole environment, as "NAME=value" entries, in place of this process's.
    std::optional<std::vector<std::string>> environment{};
    // The folder the child starts in, from which a relative executable path is taken too. One the child cannot enter
    // fails the launch.
    std::optional<std::filesystem::path> workingDirectory{};
    // A descriptor of this process that the child holds as its descriptor 3; this process keeps its own. The child
    // holds no other descriptor above its standard error either way.
    std::optional<int> inheritedDescriptor{};
    // The child's mask of modes takes no right from the owner of what it makes, only from the group and others, so
    // that it can write in the folders it makes whatever this process's mask.
    bool keepsOwnerRights = false;
};

// A child process started from an executable path and an argument list, never through a shell. The child inherits
// the environment and the working directory unless its launch options say otherwise; its standard input is /dev/null,
// so a program that asks a question reads end of file instead of waiting for an answer. Its standard output and
// standard error are collected by a thread of its own, which calls the termination handler once the child has ended
// and both pipes are drained. The child leads a session and so a process group of its own, so that whatever it starts
// in turn can be ended together with it; with no controlling terminal, nothing in it can stop to read a password or an
// answer from one.
class Process {
public:
    struct Termination {
        enum class Reason { exit, uncaughtSignal };

        Reason reason = Reason::exit;
        // The exit status, or the number of the signal that ended the child.
        int status = 0;
        std::string standardOutput;
        std::string standardError;
        // Set (std::bad_alloc) when the outputs could not be held: they are incomplete, and the child was cut off
        // from its pipes.
        std::exception_ptr collectingFailure;
    };

    using TerminationHandler = std::function<void(Termination)>;

    // Declared before the class: launch's default argument needs the defaults of its members, which a class nested in
    // this one would not have until this one is complete.
    using LaunchOptions = ProcessLaunchOptions;

    // The executable could not be started (missing, not executable, a file it needs unusable); no child exists.
    class LaunchError : public Error {
    public:
        static constexpr const char *errorDomain = "NSPOSIXErrorDomain";

        LaunchError(const std::string &executablePath, int errorNumber);
        int errorNumber() const { return static_cast<int>(code()); }
    };

    // Starts the child. The handler is called exactly once, on the process's own thread. Throws LaunchError when
    // the executable cannot be started or the child cannot enter its working directory, std::bad_alloc when the system
    // has no memory or no process slot left for the child or for the thread that collects its outputs, and
    // OpenFileShortage when no file descriptor is left for its pipes, its standard input or the descriptor that names
    // it; either way no child is left and the handler is never called. Children start one at a time; a start refused
    // for want of descriptors while other children run waits until one of them has ended and given its descriptors
    // back, and tries again. One refused while no child holds any tries again after pauses that add up to about a
    // second, for other threads of the process may hold descriptors for a moment, and fails once the shortage has
    // outlasted them.
    static std::shared_ptr<Process> launch(const std::string &executablePath, const std::vector<std::string> &arguments,
                                           TerminationHandler terminationHandler, const LaunchOptions &options = {});

    // Has SIGTERM, SIGINT, SIGHUP and SIGQUIT end this process only after every child still running has ended, so
    // that no child outlives the process that started it, and after what the command listed in SignalCleanup is
    // undone. The signals are blocked in every thread and taken by one thread of its own, which hands the signal on to
    // each child's process group (SIGINT in place of SIGQUIT, so that no child leaves a core file) and waits up to five
    // seconds for what runs in them to end (a child that handles the signal decides itself whether to end), also what
    // a child that has ended already left running in its group; then it kills the groups that still hold a process
    // (SIGKILL), waits for what they held to be reaped, undoes the listed steps and ends the process by the same
    // signal, with its own limit on core files lowered to 0 so that SIGQUIT leaves no core file either. The process
    // adopts the orphans of its descendants, so what a child leaves behind stays within its reach, and that thread
    // reaps each of them as it ends (SIGCHLD), whether or not a signal is taken. Meanwhile no child starts, and the end
    // of a child is not reported: whoever launches or awaits one waits for the process to end. A signal the process
    // was started to ignore stays ignored. Called once, before the process starts any other thread; it blocks the
    // signals itself where holdTerminatingSignals has not.
    static void endChildrenWhenTerminated();

    // Blocks the signals that endChildrenWhenTerminated takes, so that one arriving before that thread runs waits for
    // it and then ends the process as any other does, instead of ending it at once by its default action (SIGQUIT's
    // would leave a core file). It allocates nothing and starts no thread, so that a program calls it first of all,
    // even before it sets its allocator up, and endChildrenWhenTerminated once it may allocate.
    static void holdTerminatingSignals();

    // For the end of the command, after endChildrenWhenTerminated: ends what the children left running in their
    // process groups, and any child still running, as a signal does (SIGTERM, then SIGKILL to the groups that still
    // hold a process after five seconds), and returns once they are reaped. Once a signal is ending the process, waits
    // for that end instead. It awaits children, so it ends the program under SignalCleanup's lock
    // (requireCleanupUnlocked).
    static void endWhatChildrenLeftRunning();

    // Ends the program, naming the misuse, when the calling thread holds SignalCleanup's lock: a child must be neither
    // started nor awaited under it, since the thread that ends the process on a signal stops the children's starts
    // and the reports of their ends before it takes that lock, and would wait for it for ever. launch and
    // endWhatChildrenLeftRunning check it themselves; whoever awaits the end of a child that another thread starts
    // checks it before.
    static void requireCleanupUnlocked();

    pid_t processIdentifier() const;
    bool isRunning() const;
    // Sends SIGINT to the child; does nothing once the child has ended.
    void interrupt();

    // The running child, shared with the thread that collects its outputs.
    struct Child;

    // How launch has the system create a child: ::clone, given the function the child runs, the top of the stack it
    // runs on, the clone flags and the function's argument; returns the child's process ID, or -1 with errno set.
    // The flags have the child share this process's memory (CLONE_VM), except under the sanitizers, whose run-time
    // libraries a child that shared it would confuse: there it is fork, which leaves the stack unused and returns, as
    // CLONE_VFORK has clone do, once the child has started the executable or ended (Process.cpp). Tests replace it to
    // see a start fail as it does when the system has no memory or no process slot left (EAGAIN, ENOMEM), which a
    // superuser's limits cannot bring about, or to act in the child before its own steps.
    using ChildSpawning = pid_t (*)(int (*childMain)(void *), void *stackTop, int flags, void *argument);
    static std::atomic<ChildSpawning> childSpawning;

    // How a start refused for want of descriptors while no child holds any pauses before it tries again:
    // std::this_thread::sleep_for. Tests replace it to hand descriptors back at that very moment, or to see the pauses
    // a shortage that lasts goes through without waiting for them.
    using ShortagePausing = void (*)(std::chrono::milliseconds);
    static std::atomic<ShortagePausing> shortagePausing;

private:
    explicit Process(std::shared_ptr<Child> child) : child_(std::move(child)) {}

    std::shared_ptr<Child> child_;
};

} // namespace platform
