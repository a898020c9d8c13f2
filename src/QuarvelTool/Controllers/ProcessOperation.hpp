#pragma once

#include "QuarvelTool/Models/AsynchronousOperation.hpp"

#include "Platform/Process.hpp"
#include "Platform/QualityOfService.hpp"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quarveltool {

// The operation that owns one child process: executing from the moment the child is started until it has ended,
// so that the queue's width bounds the number of children alive at once.
class ProcessOperation : public AsynchronousOperation, public std::enable_shared_from_this<ProcessOperation> {
public:
    struct ProcessError {
        // The child's exit status, or the number of the signal that ended it.
        std::int32_t code = 0;
        std::string standardOutput;
        std::string standardError;
    };
    // The child's standard output when it ended with status 0; its failure otherwise; or what kept it from being
    // started, or its outputs from being held, as any other failure of the tool is thrown (std::bad_alloc when the
    // system had no memory or no process slot left for it).
    using Result = std::variant<std::string, ProcessError, std::exception_ptr>;
    using TerminationHandler = std::function<void(Result)>;

    // What a caller receives when its child never ran because it was interrupted first: the status of a child
    // that SIGINT ended.
    static constexpr std::int32_t interruptedStatus = 2;
    // What a caller receives when the executable cannot be started, as a shell reports it: 127 when it is not
    // there, 126 when it cannot be run.
    static constexpr std::int32_t executableNotFoundStatus = 127;
    static constexpr std::int32_t executableNotRunnableStatus = 126;

    // The options are the child's (platform::Process::LaunchOptions).
    static std::shared_ptr<ProcessOperation> make(std::string path, std::vector<std::string> arguments,
                                                  platform::QualityOfService qualityOfService,
                                                  std::optional<std::string> tag,
                                                  platform::Process::LaunchOptions options = {});

    const std::optional<std::string> &tag() const { return tag_; }
    // Set before the operation is queued; it is called exactly once, with the child's result, or with a failure
    // when the child could not be started or was interrupted before it was.
    void setTerminationHandler(TerminationHandler terminationHandler);

    // Interrupts the child with SIGINT and finishes at once; the child's end still reaches the handler.
    void cancel() override;

protected:
    void execute() override;

private:
    ProcessOperation(std::string path, std::vector<std::string> arguments, std::optional<std::string> tag,
                     platform::Process::LaunchOptions options);

    void childEnded(platform::Process::Termination termination);
    void deliver(Result result);

    const std::string path_;
    const std::vector<std::string> arguments_;
    const std::optional<std::string> tag_;
    const platform::Process::LaunchOptions options_;
    // Orders starting the child against cancelling, so a cancelled operation never starts one.
    std::mutex mutex_;
    std::shared_ptr<platform::Process> process_;
    TerminationHandler terminationHandler_;
};

} // namespace quarveltool
