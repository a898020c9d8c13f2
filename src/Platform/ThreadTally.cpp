#include "Platform/ThreadTally.hpp"

#include "Platform/MemoryBound.hpp"

namespace platform {

constinit thread_local ThreadTally threadTally{0, ThreadTally::never, nullptr};

void ThreadTally::refuse() {
    threadTally.nextCheck = never;
    throw MemoryBoundError(threadTally.bound->bytes());
}

// A bound passed refuses every allocation until one that can throw has failed for it: whoever was refused memory by an
// allocation that cannot throw goes on without it, and must not go on unbounded.
bool ThreadTally::admitsMeasured(std::size_t bytes) noexcept {
    if (bound->isPassed_) {
        return false;
    }
    nextCheck = allocated + bound->step_;
    if (MemoryBound::heapInUse() + bytes <= bound->bytes_) {
        return true;
    }
    bound->isPassed_ = true;
    nextCheck = 0;
    return false;
}

} // namespace platform
