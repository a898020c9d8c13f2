// The tool's global allocation functions: each allocation counts against its thread's memory bound
// (platform::MemoryBound, platform::ThreadTally). They are linked into the tool's executable and the programs that run
// or test its bound, never into the libraries, and they reach one another as the language's own do: the plain operator
// new and delete and their aligned forms do the work, and every other form goes through them (an aligned one through
// the aligned ones). They are weak, so that a program may still replace the plain operator new and delete, as the
// language allows, and the other forms follow its replacements.

#include "Platform/MemoryBound.hpp"
#include "Platform/ThreadTally.hpp"

#include <cstdlib>
#include <new>

namespace platform {

// Tells a bound that this program's allocations count against it: the platform refers to it weakly (ThreadTally::begin),
// and finds it only where these functions are linked.
const bool countingAllocationFunctions = true;

namespace {

// The block from the heap, which gets the new-handler's chances where it has no memory left: fails where no handler
// is set, and where the handler throws, as the language allows it to instead of returning.
template <class Allocation> void* allocateFromHeap(std::size_t size, Allocation allocation) {
    while (true) {
        if (void* block = allocation(size == 0 ? 1 : size)) {
            return block;
        }
        auto handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

// A bound refuses the allocation, which the tally then leaves uncounted, or the heap fails it, and the size counted
// leaves the tally as it was.
template <class Allocation> void* allocate(std::size_t size, Allocation allocation) {
    if (!threadTally.admits(size)) {
        MemoryBound::failAllocation();
    }
    try {
        return allocateFromHeap(size, allocation);
    } catch (...) {
        threadTally.takeBack(size);
        throw;
    }
}

// The forms that cannot throw make their allocation through one that can and return null where it fails; a bound
// that refuses it stays passed, for the next allocation that can throw to report.
template <class Allocation> void* allocateOrNull(Allocation allocation) noexcept {
    try {
        return allocation();
    } catch (const MemoryBoundError&) {
        threadTally.awaitFailure();
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

} // namespace platform

[[gnu::weak]] void* operator new(std::size_t size) {
    return platform::allocate(size, [](std::size_t bytes) { return std::malloc(bytes); });
}
[[gnu::weak]] void* operator new(std::size_t size, std::align_val_t alignment) {
    return platform::allocate(size, [alignment](std::size_t bytes) {
        return std::aligned_alloc(static_cast<std::size_t>(alignment), bytes);
    });
}
[[gnu::weak]] void* operator new[](std::size_t size) { return ::operator new(size); }
[[gnu::weak]] void* operator new[](std::size_t size, std::align_val_t alignment) {
    return ::operator new(size, alignment);
}
[[gnu::weak]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return platform::allocateOrNull([size] { return ::operator new(size); });
}
[[gnu::weak]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return platform::allocateOrNull([size] { return ::operator new[](size); });
}
[[gnu::weak]] void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return platform::allocateOrNull([size, alignment] { return ::operator new(size, alignment); });
}
[[gnu::weak]] void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return platform::allocateOrNull([size, alignment] { return ::operator new[](size, alignment); });
}

[[gnu::weak]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::weak]] void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
[[gnu::weak]] void operator delete[](void* block) noexcept { ::operator delete(block); }
[[gnu::weak]] void operator delete[](void* block, std::align_val_t alignment) noexcept {
    ::operator delete(block, alignment);
}
[[gnu::weak]] void operator delete(void* block, std::size_t) noexcept { ::operator delete(block); }
[[gnu::weak]] void operator delete[](void* block, std::size_t) noexcept { ::operator delete[](block); }
[[gnu::weak]] void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept {
    ::operator delete(block, alignment);
}
[[gnu::weak]] void operator delete[](void* block, std::size_t, std::align_val_t alignment) noexcept {
    ::operator delete[](block, alignment);
}
[[gnu::weak]] void operator delete(void* block, const std::nothrow_t&) noexcept { ::operator delete(block); }
[[gnu::weak]] void operator delete[](void* block, const std::nothrow_t&) noexcept { ::operator delete[](block); }
[[gnu::weak]] void operator delete(void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    ::operator delete(block, alignment);
}
[[gnu::weak]] void operator delete[](void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    ::operator delete[](block, alignment);
}
