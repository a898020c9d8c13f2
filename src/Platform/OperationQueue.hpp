#pragma once

#include "Platform/Operation.hpp"

#include <memory>
#include <vector>

namespace platform {

// Runs operations on threads of its own, never more at once than its width. A ready operation with a higher queue
// priority starts first, operations of equal priority in the order they were added. An operation holds its place
// from its start until it reports itself finished, and leaves the queue then.
class OperationQueue {
public:
    // Starts one thread for each place at once. Throws std::bad_alloc, with none of them left running, when one cannot
    // be made.
    explicit OperationQueue(int maxConcurrentOperationCount);
    // Waits only for the calls to start() in progress; operations still running are left to themselves.
    ~OperationQueue();
    OperationQueue(const OperationQueue &) = delete;
    OperationQueue &operator=(const OperationQueue &) = delete;

    int maxConcurrentOperationCount() const;
    void addOperation(std::shared_ptr<Operation> operation);
    // The operations that have not left the queue yet, in the order they were added.
    std::vector<std::shared_ptr<Operation>> operations() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

} // namespace platform
