/*
 * Keeps an operation's state under a reader-writer lock and announces each change before and after
 * it, with the queue's three flags declared as dependent on that state.
 */
#include "QuarvelTool/Models/AsynchronousOperation.hpp"

#include <mutex>

namespace quarveltool {

OperationState AsynchronousOperation::state() const {
    std::shared_lock lock(stateMutex_);
    return rawState_;
}

void AsynchronousOperation::setState(OperationState state) {
    // Both announcements stay outside the lock: an observer that calls state() on this thread
    // would otherwise wait for the lock its own thread holds.
    willChangeValue(stateKeyPath);
    {
        std::unique_lock lock(stateMutex_);
        rawState_ = state;
    }
    didChangeValue(stateKeyPath);
}

void AsynchronousOperation::start() {
    if (isCancelled()) {
        finish();
        return;
    }
    // This comes before execute(), since work that finishes at once would otherwise have its
    // finished state overwritten.
    setState(OperationState::executing);
    execute();
}

std::vector<std::string_view> AsynchronousOperation::keyPathsAffectingValue(std::string_view keyPath) const {
    if (keyPath == isReadyKeyPath || keyPath == isExecutingKeyPath || keyPath == isFinishedKeyPath) {
        return {stateKeyPath};
    }
    return {};
}

} // namespace quarveltool
