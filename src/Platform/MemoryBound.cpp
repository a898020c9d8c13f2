#include "Platform/MemoryBound.hpp"

#include "Platform/FatalError.hpp"
#include "Platform/ThreadTally.hpp"

#include <algorithm>

#include <malloc.h>

namespace platform {

namespace {

// The heap is measured each time the thread has allocated this part of its bound since the last time, or the
// smallest step where that is less: a measure walks the heap's lists of free blocks, and a run allocates many times
// what it holds.
constexpr std::size_t stepsPerBound = 64;
constexpr std::size_t smallestStep = std::size_t{4} << 20;

} // namespace

const char* MemoryBoundError::what() const noexcept { return "The heap holds more than its bound allows."; }

// A second bound would take the first one's place and, ending, leave the thread unbounded while the first still
// lives: no code path of the tool sets one inside another.
MemoryBound::MemoryBound(std::size_t bytes) : bytes_(bytes), step_(std::max(bytes / stepsPerBound, smallestStep)) {
    if (threadTally.bound != nullptr) {
        fatalError("A memory bound is set on a thread that is under one already: a thread has one bound at a time.");
    }
    threadTally.bound = this;
    threadTally.nextCheck = threadTally.allocated + step_;
}

MemoryBound::~MemoryBound() { end(); }

void MemoryBound::end() {
    if (threadTally.bound == this) {
        threadTally.bound = nullptr;
        threadTally.nextCheck = ThreadTally::never;
    }
}

std::size_t MemoryBound::heapInUse() {
    auto info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

void MemoryBound::countAllocation(std::size_t bytes) {
    if (!threadTally.admits(bytes)) {
        ThreadTally::refuse();
    }
}

void MemoryBound::failAllocation() {
    if (threadTally.isAwaitingFailure()) {
        ThreadTally::refuse();
    }
    throw std::bad_alloc();
}

} // namespace platform
