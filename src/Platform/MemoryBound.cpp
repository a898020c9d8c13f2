#include "Platform/MemoryBound.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <malloc.h>

namespace platform {

namespace {

constexpr std::size_t never = std::numeric_limits<std::size_t>::max();
// The heap is measured each time the thread has allocated this part of its bound since the last time, or the
// smallest step where that is less: a measure walks the heap's lists of free blocks, and a run allocates many times
// what it holds.
constexpr std::size_t stepsPerBound = 64;
constexpr std::size_t smallestStep = std::size_t{4} << 20;

} // namespace

// What a thread has allocated, and the bound it allocates under.
struct ThreadTally {
    std::size_t allocated;
    // The tally at which the heap is next measured: never outside a bound, and never again once it is passed.
    std::size_t nextCheck;
    MemoryBound* bound;

    // Counts an allocation of the bytes about to be made; false when it would take the heap past the bound.
    bool admits(std::size_t bytes) noexcept {
        allocated += bytes;
        return allocated < nextCheck || admitsMeasured(bytes);
    }

    [[gnu::noinline, gnu::cold]] bool admitsMeasured(std::size_t bytes) noexcept {
        nextCheck = allocated + bound->step_;
        if (MemoryBound::heapInUse() + bytes <= bound->bytes_) {
            return true;
        }
        bound->isPassed_ = true;
        nextCheck = never;
        return false;
    }
};

namespace {

// Read on every allocation: the tool's own threads take it from their static TLS block, without a call.
[[gnu::tls_model("initial-exec")]] constinit thread_local ThreadTally threadTally{0, never, nullptr};

[[noreturn]] void failBound() { throw MemoryBoundError(threadTally.bound->bytes()); }

// The throwing forms: a bound passed fails the allocation; a heap that has no memory left gets the new-handler's
// chances, then fails it.
template <class Allocation> void* allocate(std::size_t size, Allocation allocation) {
    if (!threadTally.admits(size)) {
        failBound();
    }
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

void* allocateBlock(std::size_t size) {
    return allocate(size, [](std::size_t bytes) { return std::malloc(bytes); });
}

void* allocateAlignedBlock(std::size_t size, std::align_val_t alignment) {
    return allocate(size, [alignment](std::size_t bytes) {
        return std::aligned_alloc(static_cast<std::size_t>(alignment), bytes);
    });
}

template <class Allocation> void* allocateOrNull(Allocation allocation) noexcept {
    try {
        return allocation();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

const char* MemoryBoundError::what() const noexcept { return "The heap holds more than its bound allows."; }

MemoryBound::MemoryBound(std::size_t bytes) : bytes_(bytes), step_(std::max(bytes / stepsPerBound, smallestStep)) {
    threadTally.bound = this;
    threadTally.nextCheck = threadTally.allocated + step_;
}

MemoryBound::~MemoryBound() {
    threadTally.bound = nullptr;
    threadTally.nextCheck = never;
}

std::size_t MemoryBound::heapInUse() {
    auto info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

void MemoryBound::countAllocation(std::size_t bytes) {
    if (!threadTally.admits(bytes)) {
        failBound();
    }
}

} // namespace platform

// The global allocation functions, in every form the language has: each counts against its thread's bound. They are
// weak, so that a test program may still put one of its own in place of one of them.

[[gnu::weak]] void* operator new(std::size_t size) { return platform::allocateBlock(size); }
[[gnu::weak]] void* operator new[](std::size_t size) { return platform::allocateBlock(size); }
[[gnu::weak]] void* operator new(std::size_t size, std::align_val_t alignment) {
    return platform::allocateAlignedBlock(size, alignment);
}
[[gnu::weak]] void* operator new[](std::size_t size, std::align_val_t alignment) {
    return platform::allocateAlignedBlock(size, alignment);
}
[[gnu::weak]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return platform::allocateOrNull([size] { return platform::allocateBlock(size); });
}
[[gnu::weak]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return platform::allocateOrNull([size] { return platform::allocateBlock(size); });
}
[[gnu::weak]] void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return platform::allocateOrNull([size, alignment] { return platform::allocateAlignedBlock(size, alignment); });
}
[[gnu::weak]] void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return platform::allocateOrNull([size, alignment] { return platform::allocateAlignedBlock(size, alignment); });
}

[[gnu::weak]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::weak]] void operator delete[](void* block) noexcept { std::free(block); }
[[gnu::weak]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }
[[gnu::weak]] void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
[[gnu::weak]] void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
[[gnu::weak]] void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
[[gnu::weak]] void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
[[gnu::weak]] void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
[[gnu::weak]] void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
[[gnu::weak]] void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
[[gnu::weak]] void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
[[gnu::weak]] void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
