#pragma once

#include "QuarvelTool/Controllers/ProcessManagerError.hpp"

#include "Platform/Operation.hpp"
#include "Platform/OperationQueue.hpp"
#include "Platform/Process.hpp"
#include "Platform/QualityOfService.hpp"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarveltool {

// Runs external programs as child processes on one queue, no more at once than its width, each awaited like any
// call and, when it carries a tag, interruptible with the other children of that tag.
class ProcessManager {
public:
    static constexpr std::string_view errorUserInfoCodeKey = ProcessManagerError::UserInfoKeys::code;

    // Called exactly once, on the thread that saw the child end: with the standard output, or with the failure: the
    // ProcessManagerError of a child that failed or could not be run, or std::bad_alloc when the system had no memory
    // or no process slot left to start it or to hold its outputs.
    using Completion = std::function<void(std::optional<std::string> standardOutput, std::exception_ptr error)>;

    // The one instance of the tool's run, as wide as the processors available to it when first used. Throws
    // std::bad_alloc when the threads of its queue cannot be started; the next use tries again.
    static ProcessManager &shared();

    explicit ProcessManager(int maximumConcurrentProcessCount);

    platform::OperationQueue &queue() { return queue_; }

    // Waits for the child and returns its standard output once it has ended with status 0; throws the
    // ProcessManagerError of its status and outputs otherwise, and std::bad_alloc when it could not be started for
    // want of memory or process slots. The arguments reach the executable as they are; the options are the child's
    // (platform::Process::LaunchOptions).
    std::string launchProcess(const std::string &path, const std::vector<std::string> &arguments,
                              platform::QualityOfService qualityOfService, platform::Operation::QueuePriority priority,
                              std::optional<std::string> tag, const platform::Process::LaunchOptions &options = {});
    // Queues the child and returns at once.
    void launchProcess(const std::string &path, const std::vector<std::string> &arguments,
                       platform::QualityOfService qualityOfService, platform::Operation::QueuePriority priority,
                       std::optional<std::string> tag, Completion block,
                       const platform::Process::LaunchOptions &options = {});

    // Interrupts every child queued or running under exactly this tag; children without a tag are never touched.
    void interruptProcesses(std::string_view tag);

private:
    platform::OperationQueue queue_;
};

} // namespace quarveltool
