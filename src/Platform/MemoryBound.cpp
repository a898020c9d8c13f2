#include "Platform/MemoryBound.hpp"

#include "Platform/ThreadTally.hpp"

#include <algorithm>

namespace platform {

namespace {

// The heap is measured each time the thread has allocated this part of its bound since the last time, or the
// smallest step where that is less: a measure walks the heap's lists of free blocks, and a run allocates many times
// what it holds.
constexpr std::size_t stepsPerBound = 64;
constexpr std::size_t smallestStep = std::size_t{4} << 20;

} // namespace

const char* MemoryBoundError::what() const noexcept { return "The heap holds more than its bound allows."; }

MemoryBound::MemoryBound(std::size_t bytes) : bound_{bytes, std::max(bytes / stepsPerBound, smallestStep)} {
    threadTally.begin(bound_);
}

MemoryBound::~MemoryBound() { end(); }

void MemoryBound::end() { threadTally.end(bound_); }

std::size_t MemoryBound::heapInUse() { return ThreadTally::heapInUse(); }

void MemoryBound::countAllocation(std::size_t bytes) {
    if (!threadTally.admits(bytes)) {
        failAllocation();
    }
}

void MemoryBound::takeBackAllocation(std::size_t bytes) noexcept { threadTally.takeBack(bytes); }

// Finds the thread's tally itself, so that an allocation the bound refuses keeps no register for it past the measure.
void MemoryBound::failAllocation() {
    if (threadTally.isAwaitingFailure()) {
        auto bytes = threadTally.bound->bytes;
        threadTally.stopMeasuring();
        throw MemoryBoundError(bytes);
    }
    throw std::bad_alloc();
}

} // namespace platform
