/*
 * Runs one child process as a queue operation and hands its outcome to a termination handler.
 * execute() launches the child while holding mutex_, and the child's end comes back through
 * childEnded(). cancel() may step in before, during or after the launch. These paths meet in
 * deliver(), which empties the handler as it takes it, so the first result wins and later ones are
 * dropped.
 */
#include "QuarvelTool/Controllers/ProcessOperation.hpp"

#include <cerrno>
#include <utility>

namespace quarveltool {

ProcessOperation::ProcessOperation(std::string path, std::vector<std::string> arguments, std::optional<std::string> tag,
                                   platform::Process::LaunchOptions options)
    : path_(std::move(path)), arguments_(std::move(arguments)), tag_(std::move(tag)), options_(std::move(options)) {}

std::shared_ptr<ProcessOperation> ProcessOperation::make(std::string path, std::vector<std::string> arguments,
                                                         platform::QualityOfService qualityOfService,
                                                         std::optional<std::string> tag,
                                                         platform::Process::LaunchOptions options) {
    // std::make_shared cannot reach the private constructor. The shared owner must exist before
    // execute() runs, because that calls shared_from_this().
    std::shared_ptr<ProcessOperation> operation(
        new ProcessOperation(std::move(path), std::move(arguments), std::move(tag), std::move(options)));
    operation->setQualityOfService(qualityOfService);
    return operation;
}

void ProcessOperation::setTerminationHandler(TerminationHandler terminationHandler) {
    std::lock_guard lock(mutex_);
    terminationHandler_ = std::move(terminationHandler);
}

void ProcessOperation::execute() {
    std::unique_lock lock(mutex_);
    // Checked under the lock: cancel() calls the base class before it reads process_, so either
    // this test sees the cancellation or cancel() finds the launched child.
    if (isCancelled()) {
        // Cancelled between start() and here: cancel() has already answered the caller.
        lock.unlock();
        finish();
        return;
    }
    try {
        // The child holds the operation strongly: an interrupted operation leaves the queue at once, and the
        // child's end must still reach the caller.
        process_ = platform::Process::launch(
            path_, arguments_,
            [operation = shared_from_this()](auto termination) { operation->childEnded(std::move(termination)); },
            options_);
    } catch (const platform::Process::LaunchError &error) {
        // Unlocked first because deliver() locks mutex_ again, which one thread must not do twice.
        lock.unlock();
        finish();
        // ENOENT gives 127; another error number, such as EACCES, gives 126.
        auto status = error.errorNumber() == ENOENT ? executableNotFoundStatus : executableNotRunnableStatus;
        deliver(ProcessError{status, {}, error.message()});
    } catch (...) {
        lock.unlock();
        finish();
        deliver(std::current_exception());
    }
}

void ProcessOperation::cancel() {
    AsynchronousOperation::cancel();
    std::shared_ptr<platform::Process> process;
    {
        std::lock_guard lock(mutex_);
        // Copied out so that interrupt() and deliver() run without the lock.
        process = process_;
    }
    if (process) {
        process->interrupt();
    } else {
        deliver(ProcessError{interruptedStatus, {}, {}});
    }
    // An operation that is not yet executing is left for execute() to finish.
    if (state() == OperationState::executing) {
        finish();
    }
}

void ProcessOperation::childEnded(platform::Process::Termination termination) {
    finish();
    if (termination.collectingFailure) {
        deliver(termination.collectingFailure);
        return;
    }
    // Status 0 counts as success only together with a normal exit. A child that exits with 3
    // yields code 3, and one ended by signal 9 yields code 9.
    if (termination.reason == platform::Process::Termination::Reason::exit && termination.status == 0) {
        deliver(std::move(termination.standardOutput));
        return;
    }
    deliver(
        ProcessError{termination.status, std::move(termination.standardOutput), std::move(termination.standardError)});
}

void ProcessOperation::deliver(Result result) {
    TerminationHandler terminationHandler;
    {
        std::lock_guard lock(mutex_);
        // Taken under the lock but called outside it, so the handler may call back into this
        // operation.
        terminationHandler = std::exchange(terminationHandler_, nullptr);
    }
    if (terminationHandler) {
        terminationHandler(std::move(result));
    }
}

} // namespace quarveltool
