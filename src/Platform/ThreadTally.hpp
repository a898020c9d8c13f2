#pragma once

#include <cstddef>
#include <limits>

namespace platform {

// Defined with the allocation functions that count each allocation into its thread's tally (src/CountingAllocation)
// and referred to weakly here, so that its address is null in a program they are not linked into: there no allocation
// counts, and a bound would bound nothing.
[[gnu::weak]] extern const bool countingAllocationFunctions;

// What a thread has allocated, and the bound it allocates under. Each allocation adds its size to the tally before it
// is made; the heap is measured only when the tally reaches the next check, so that an allocation costs one addition
// and one comparison more. The tally makes every change to the state of the bound it measures (Bound); the bound's
// scope (MemoryBound) holds that state and reads it, and has the tally put its thread under the bound and take it out.
struct ThreadTally {
    static constexpr std::size_t never = std::numeric_limits<std::size_t>::max();

    // A bound on the bytes the heap holds, as the tally measures it.
    struct Bound {
        std::size_t bytes;
        // What the thread allocates between two measures of the heap.
        std::size_t step;
        // Whether an allocation found the heap past the bound, whether it failed or returned null.
        bool isPassed = false;
    };

    std::size_t allocated;
    // The tally at which the heap is next measured: never outside a bound, nor once the failure of a passed bound
    // has been thrown; zero while a passed bound waits for an allocation that can throw, so that each allocation
    // until then is refused.
    std::size_t nextCheck;
    Bound* bound;

    // Puts the thread under the bound, measured from what it has allocated so far. A second bound while the thread has
    // one, or a bound in a program whose allocations do not count, ends the program.
    void begin(Bound& bound);
    // Takes the thread out from under the bound, unless it is out already: nothing is measured from then on.
    void end(const Bound& bound);

    // Counts an allocation of the bytes about to be made; false, with the bytes not counted, when the bound refuses it.
    bool admits(std::size_t bytes) noexcept {
        allocated += bytes;
        return allocated < nextCheck || admitsMeasured(bytes);
    }
    // Takes back what an allocation counted when the heap made no block for it, so that a size no heap gives neither
    // takes the tally past its next check unmeasured nor turns it round past never.
    void takeBack(std::size_t bytes) noexcept { allocated -= bytes; }

    // Whether a bound passed waits for an allocation that can throw to fail for it.
    bool isAwaitingFailure() const { return nextCheck == 0; }
    // Leaves a passed bound waiting for that failure, after a form that cannot throw turned its refusal into null,
    // which tells nobody the bound was passed: every allocation until then is refused.
    void awaitFailure() { nextCheck = 0; }
    // The failure of the passed bound is being thrown: the bound holds no more, so that the failure can be handled and
    // reported.
    void stopMeasuring() { nextCheck = never; }

    // The bytes the heap holds: its blocks in use, those it maps on their own included.
    static std::size_t heapInUse();

private:
    [[gnu::noinline, gnu::cold]] bool admitsMeasured(std::size_t bytes) noexcept;
};

// The calling thread's tally. Read on every allocation: the tool's own threads take it from their static TLS block,
// without a call.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local ThreadTally threadTally;

} // namespace platform
