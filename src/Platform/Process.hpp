#pragma once

#include "Platform/Error.hpp"

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// A child process started from an executable path and an argument list, never through a shell. The child inherits
// the environment and the working directory; its standard input is /dev/null, so a program that asks a question
// reads end of file instead of waiting for an answer. Its standard output and standard error are collected by a
// thread of its own, which calls the termination handler once the child has ended and both pipes are drained.
class Process {
public:
    struct Termination {
        enum class Reason { exit, uncaughtSignal };

        Reason reason = Reason::exit;
        // The exit status, or the number of the signal that ended the child.
        int status = 0;
        std::string standardOutput;
        std::string standardError;
    };

    using TerminationHandler = std::function<void(Termination)>;

    // The executable could not be started (missing, not executable, out of resources); no child exists.
    class LaunchError : public Error {
    public:
        static constexpr const char *errorDomain = "NSPOSIXErrorDomain";

        LaunchError(const std::string &executablePath, int errorNumber);
        int errorNumber() const { return static_cast<int>(code()); }
    };

    // Starts the child. The handler is called exactly once, on the process's own thread. Throws LaunchError when
    // the child cannot be started, in which case the handler is never called.
    static std::shared_ptr<Process> launch(const std::string &executablePath, const std::vector<std::string> &arguments,
                                           TerminationHandler terminationHandler);

    // Has SIGTERM, SIGINT and SIGHUP end this process only after they reached every child still running, so that
    // no child outlives the process that started it, and after what the command listed in SignalCleanup is removed.
    // The signals are blocked in every thread and taken by one thread of its own, which hands the signal on, waits
    // up to five seconds for the children to end (a child that handles the signal decides itself whether to end),
    // removes the listed paths and ends the process by the same signal. Meanwhile no child starts, and the end of a
    // child is not reported: whoever launches or awaits one waits for the process to end. A signal the process was
    // started to ignore stays ignored. Called once, before the process starts any other thread.
    static void endChildrenWhenTerminated();

    pid_t processIdentifier() const;
    bool isRunning() const;
    // Sends SIGINT to the child; does nothing once the child has ended.
    void interrupt();

    // The running child, shared with the thread that collects its outputs.
    struct Child;

private:
    explicit Process(std::shared_ptr<Child> child) : child_(std::move(child)) {}

    std::shared_ptr<Child> child_;
};

} // namespace platform
