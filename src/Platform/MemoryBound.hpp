#pragma once

#include "Platform/ThreadTally.hpp"

#include <cstddef>
#include <new>

namespace platform {

// The failure of an allocation that found the heap holding more than the bound of its thread's work. It is a memory
// failure (std::bad_alloc), so that whatever survives the allocator failing survives it; whoever set the bound tells
// it apart by its type, or by asking the bound whether it was passed.
class MemoryBoundError : public std::bad_alloc {
public:
    explicit MemoryBoundError(std::size_t bound) : bound_(bound) {}

    const char* what() const noexcept override;
    // The bytes the heap was allowed to hold.
    std::size_t bound() const { return bound_; }

private:
    std::size_t bound_;
};

// Bounds, while it lives, the bytes the heap holds as the thread that made it allocates. The bound is measured, not
// estimated: the tool's allocation functions (every form of the global operator new, linked into the tool's executable
// apart from the libraries: src/CountingAllocation) count each allocation against a tally of its thread
// (ThreadTally). Each time the thread's tally passes another step (a 64th of the bound, at least 4 MiB) the heap's
// own count of the bytes it holds is read, and the allocation that would take it past the bound fails with a
// MemoryBoundError. A form that cannot throw returns null instead and leaves the bound passed: every later allocation
// of the thread is refused too, until one that can throw has failed with the MemoryBoundError, so that whoever did
// without the memory does not go on unbounded. Once that failure is thrown, the bound holds no more, so that it can be
// handled and reported. Whatever holds memory counts, whoever made it. Allocations outside such a scope cost one
// addition and one comparison more. A thread has one bound at a time: a second one set while the first lives ends the
// program. A program that sets a bound links the allocation functions (the counting_allocation object library): a
// bound set in one that does not, where nothing but the text writer's growth would count against it, ends the program
// too, naming the mistake, rather than leaving the heap free to grow far past the bound unnoticed.
class MemoryBound {
public:
    explicit MemoryBound(std::size_t bytes);
    ~MemoryBound();
    MemoryBound(const MemoryBound&) = delete;
    MemoryBound& operator=(const MemoryBound&) = delete;

    std::size_t bytes() const { return bound_.bytes; }
    // Whether an allocation found the heap past the bound, whether it failed or returned null.
    bool isPassed() const { return bound_.isPassed; }
    // Ends the bound before its scope does, so that a failure it caused can be reported with the memory that takes,
    // even where no allocation that can throw has failed for it yet; isPassed still tells whether it was passed.
    void end();

    // The bytes the heap holds: its blocks in use, those it maps on their own included.
    static std::size_t heapInUse();
    // Counts, before it is made, an allocation that does not go through operator new (a buffer grown through
    // realloc), failing as operator new does when the bound of the calling thread refuses it, which leaves it uncounted.
    static void countAllocation(std::size_t bytes);
    // Takes back an allocation counted that the heap did not make (realloc returned null), as operator new takes back
    // a block the heap did not make, so that even a size no heap gives leaves the bound measuring the heap every step.
    static void takeBackAllocation(std::size_t bytes) noexcept;
    // Fails for want of memory where the calling thread's bound refused an allocation, or where an allocation that
    // cannot throw returned null: with the MemoryBoundError of the bound where it waits for that failure, which ends
    // the wait (the bound holds no more, and still reports itself passed), otherwise std::bad_alloc.
    [[noreturn]] static void failAllocation();

private:
    ThreadTally::Bound bound_;
};

} // namespace platform
