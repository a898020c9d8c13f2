/*
 * Runs child processes as operations on a queue of limited width. The callback form of
 * launchProcess builds an operation, attaches a handler that translates its result, and queues it.
 * The blocking form is built on the callback form and waits on a promise that the callback
 * fulfils. Interruption walks the queue's operations and cancels those with a matching tag.
 */
#include "QuarvelTool/Controllers/ProcessManager.hpp"

#include "QuarvelTool/Controllers/ProcessOperation.hpp"

#include "Platform/Process.hpp"

#include <future>
#include <memory>
#include <sched.h>
#include <unistd.h>

namespace quarveltool {

namespace {

int activeProcessorCount() {
    cpu_set_t processors;
    // Counts the processors this process may run on, not those of the machine: pinned to 2 of 8,
    // it gets a width of 2. The call can fail, for instance when the kernel's mask is larger than
    // cpu_set_t, and then the number of processors online is used.
    if (::sched_getaffinity(0, sizeof processors, &processors) == 0) {
        return CPU_COUNT(&processors);
    }
    return static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
}

// The process failure of the child's status and outputs; the failure to build it (no memory for it) when that fails.
std::exception_ptr failedProcess(const ProcessOperation::ProcessError &failure) {
    try {
        return std::make_exception_ptr(
            ProcessManagerError::processFailed(failure.code, failure.standardOutput, failure.standardError));
    } catch (...) {
        return std::current_exception();
    }
}

} // namespace

ProcessManager &ProcessManager::shared() {
    // Never destroyed: children may still end, and report to it, while the process exits.
    static auto *instance = new ProcessManager(activeProcessorCount());
    return *instance;
}

ProcessManager::ProcessManager(int maximumConcurrentProcessCount) : queue_(maximumConcurrentProcessCount) {}

void ProcessManager::launchProcess(const std::string &path, const std::vector<std::string> &arguments,
                                   platform::QualityOfService qualityOfService,
                                   platform::Operation::QueuePriority priority, std::optional<std::string> tag,
                                   Completion block, const platform::Process::LaunchOptions &options) {
    // The child starts on a thread of the queue, and its caller goes on to await it.
    platform::Process::requireCleanupUnlocked();
    auto operation = ProcessOperation::make(path, arguments, qualityOfService, std::move(tag), options);
    // Priority and handler are set before the operation is queued, because it may start, and even
    // end, as soon as the queue has it.
    operation->setQueuePriority(priority);
    operation->setTerminationHandler([block = std::move(block)](ProcessOperation::Result result) {
        // The result holds one of three things: the output, a child's failure with its status and
        // outputs, or an exception that is passed on as it is. Just the second has to be built
        // into an error here.
        if (auto *standardOutput = std::get_if<std::string>(&result)) {
            block(std::move(*standardOutput), nullptr);
        } else if (auto *failure = std::get_if<ProcessOperation::ProcessError>(&result)) {
            block(std::nullopt, failedProcess(*failure));
        } else {
            block(std::nullopt, std::get<std::exception_ptr>(result));
        }
    });
    queue_.addOperation(std::move(operation));
}

std::string ProcessManager::launchProcess(const std::string &path, const std::vector<std::string> &arguments,
                                          platform::QualityOfService qualityOfService,
                                          platform::Operation::QueuePriority priority, std::optional<std::string> tag,
                                          const platform::Process::LaunchOptions &options) {
    // The promise is shared because std::function needs a copyable callable and a promise can only
    // be moved. The callback's copy also keeps it alive until the result is set.
    auto result = std::make_shared<std::promise<std::string>>();
    auto future = result->get_future();
    launchProcess(path, arguments, qualityOfService, priority, std::move(tag),
                  [result](std::optional<std::string> standardOutput, std::exception_ptr error) {
                      if (standardOutput) {
                          result->set_value(std::move(*standardOutput));
                      } else if (error) {
                          result->set_exception(std::move(error));
                      } else {
                          // A completion with neither output nor error still has to settle the
                          // promise, so that the waiting caller gets a ProcessManagerError.
                          result->set_exception(std::make_exception_ptr(ProcessManagerError::noDataReturned()));
                      }
                  },
                  options);
    // Blocks the calling thread until the callback has run, then returns the output or rethrows
    // the stored exception here.
    return future.get();
}

void ProcessManager::interruptProcesses(std::string_view tag) {
    for (const auto &operation : queue_.operations()) {
        // The queue is open to callers through queue(), so it may hold operations of other kinds;
        // the cast yields null for those and they are passed over.
        auto processOperation = std::dynamic_pointer_cast<ProcessOperation>(operation);
        if (processOperation && processOperation->tag() == tag) {
            processOperation->cancel();
        }
    }
}

} // namespace quarveltool
