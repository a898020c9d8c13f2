#pragma once

#include <cstddef>
#include <limits>

namespace platform {

class MemoryBound;

// What a thread has allocated, and the bound it allocates under (MemoryBound). Each allocation adds its size to the
// tally before it is made; the heap is measured only when the tally reaches the next check, so that an allocation
// costs one addition and one comparison more.
struct ThreadTally {
    static constexpr std::size_t never = std::numeric_limits<std::size_t>::max();

    std::size_t allocated;
    // The tally at which the heap is next measured: never outside a bound, nor once the failure of a passed bound
    // has been thrown; zero while a passed bound waits for an allocation that can throw, so that each allocation
    // until then is refused.
    std::size_t nextCheck;
    MemoryBound* bound;

    // Counts an allocation of the bytes about to be made; false when the bound refuses it.
    bool admits(std::size_t bytes) noexcept {
        allocated += bytes;
        return allocated < nextCheck || admitsMeasured(bytes);
    }

    // Whether a bound passed waits for an allocation that can throw to fail for it.
    bool isAwaitingFailure() const { return nextCheck == 0; }
    // Leaves a passed bound waiting for that failure, after a form that cannot throw turned its refusal into null,
    // which tells nobody the bound was passed: every allocation until then is refused.
    void awaitFailure() { nextCheck = 0; }

    // Fails the allocation the calling thread's bound refused with a MemoryBoundError, after which the bound holds no
    // more, so that the failure can be handled and reported. (It finds the thread's tally itself, so that an
    // allocation keeps no register for it past the measure.)
    [[noreturn]] static void refuse();

private:
    [[gnu::noinline, gnu::cold]] bool admitsMeasured(std::size_t bytes) noexcept;
};

// The calling thread's tally. Read on every allocation: the tool's own threads take it from their static TLS block,
// without a call.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local ThreadTally threadTally;

} // namespace platform
