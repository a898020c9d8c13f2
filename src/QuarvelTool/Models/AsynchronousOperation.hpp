#pragma once

#include "QuarvelTool/Models/OperationState.hpp"

#include "Platform/Operation.hpp"

#include <shared_mutex>
#include <string_view>
#include <vector>

namespace quarveltool {

// An operation whose work outlives start(): it stays executing, and holds its place in the queue, until it reports
// itself finished. Every change of "state" is announced to the observers of "isReady", "isExecuting" and
// "isFinished", which is how the queue learns that a place has become free.
class AsynchronousOperation : public platform::Operation {
public:
    static constexpr std::string_view stateKeyPath = "state";

    // Reads may run in parallel; a write excludes every read and write, and its announcements are made outside
    // that exclusion, on the writer's thread.
    OperationState state() const;
    void setState(OperationState state);

    // A cancelled operation finishes without starting its work.
    void start() override;
    void finish() { setState(OperationState::finished); }

    bool isReady() const override { return state() == OperationState::ready && Operation::isReady(); }
    bool isExecuting() const override { return state() == OperationState::executing; }
    bool isFinished() const override { return state() == OperationState::finished; }
    bool isAsynchronous() const override { return true; }

protected:
    // Starts the work and returns without waiting for it; the work calls finish() when it is done.
    virtual void execute() = 0;
    std::vector<std::string_view> keyPathsAffectingValue(std::string_view keyPath) const override;

private:
    mutable std::shared_mutex stateMutex_;
    OperationState rawState_ = OperationState::ready;
};

} // namespace quarveltool
