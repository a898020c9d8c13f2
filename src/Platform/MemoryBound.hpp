#pragma once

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
// estimated: the tool replaces the global operator new (every form; each delete frees), and each allocation adds its
// size to a tally of its thread. Each time the thread's tally passes another step (a 64th of the bound, at least
// 4 MiB) the heap's own count of the bytes it holds is read, and the allocation that would take it past the bound
// fails with a MemoryBoundError instead (the forms that do not throw return null). Whatever holds memory counts,
// whoever made it. Once passed, the bound holds no more, so that the failure can be handled and reported.
// Allocations outside such a scope cost one addition and one comparison more. A thread has one bound at a time.
class MemoryBound {
public:
    explicit MemoryBound(std::size_t bytes);
    ~MemoryBound();
    MemoryBound(const MemoryBound&) = delete;
    MemoryBound& operator=(const MemoryBound&) = delete;

    std::size_t bytes() const { return bytes_; }
    // Whether an allocation found the heap past the bound.
    bool isPassed() const { return isPassed_; }

    // The bytes the heap holds: its blocks in use, those it maps on their own included.
    static std::size_t heapInUse();
    // Counts, before it is made, an allocation that does not go through operator new (a buffer grown through
    // realloc), failing as operator new does when the bound of the calling thread is passed.
    static void countAllocation(std::size_t bytes);

private:
    friend struct ThreadTally;

    std::size_t bytes_;
    std::size_t step_;
    bool isPassed_ = false;
};

} // namespace platform
