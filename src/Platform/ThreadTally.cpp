#include "Platform/ThreadTally.hpp"

#include "Platform/FatalError.hpp"

#include <cstddef>
#include <limits>

#include <malloc.h>

namespace platform {

namespace {

// No heap gives a block of more than half the address space, the most a difference of pointers holds.
constexpr std::size_t largestBlock = std::numeric_limits<std::ptrdiff_t>::max();

} // namespace

constinit thread_local ThreadTally threadTally{0, ThreadTally::never, nullptr};

// A second bound would take the first one's place and, ending, leave the thread unbounded while the first still
// lives: no code path of the tool sets one inside another. Where the counting allocation functions are not linked,
// nothing but the text writer's growth would count against the bound, and the heap could grow far past it unnoticed.
void ThreadTally::begin(Bound& newBound) {
    if (&countingAllocationFunctions == nullptr) {
        fatalError("A memory bound is set in a program that does not link the counting allocation functions "
                   "(counting_allocation): no allocation would count against it.");
    }
    if (bound != nullptr) {
        fatalError("A memory bound is set on a thread that is under one already: a thread has one bound at a time.");
    }
    bound = &newBound;
    nextCheck = allocated + newBound.step;
}

void ThreadTally::end(const Bound& endingBound) {
    if (bound == &endingBound) {
        bound = nullptr;
        nextCheck = never;
    }
}

std::size_t ThreadTally::heapInUse() {
    auto info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A bound passed refuses every allocation until one that can throw has failed for it: whoever was refused memory by an
// allocation that cannot throw goes on without it, and must not go on unbounded. Outside a bound, and once the failure
// of a passed one was thrown, the tally reaches its check only where a size no heap gives took it to never: nothing is
// measured then, and such a size is not measured under a bound either. The heap fails it, as it fails it for the
// language's own allocation functions, with no bound passed. A refused allocation leaves the tally as it was: the
// bound goes on waiting for its failure, or holds no more once that is thrown, whatever the tally, and the next bound
// sets its first check from the tally, which a refused size no heap gives would have turned round or left near never.
bool ThreadTally::admitsMeasured(std::size_t bytes) noexcept {
    if (nextCheck == never) {
        return true;
    }
    if (bound->isPassed) {
        takeBack(bytes);
        return false;
    }
    if (bytes > largestBlock) {
        return true;
    }
    nextCheck = allocated + bound->step;
    if (heapInUse() + bytes <= bound->bytes) {
        return true;
    }
    bound->isPassed = true;
    nextCheck = 0;
    takeBack(bytes);
    return false;
}

} // namespace platform
