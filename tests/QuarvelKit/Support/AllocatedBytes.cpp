/*
 * Replaces the global allocation operators to keep a running total of requested bytes. Frees are
 * not subtracted, so the cost of a step is the difference between two readings.
 */
#include "QuarvelKit/Support/AllocatedBytes.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> allocated{0};
} // namespace

void* operator new(std::size_t size) {
    // Relaxed order is enough, as the total guards no other data.
    allocated.fetch_add(size, std::memory_order_relaxed);
    // A request for zero bytes must still yield a non-null pointer, which malloc(0) does not
    // promise.
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    return ::operator new(size);
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete[](void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

namespace QuarvelKitTests {

std::size_t allocatedBytes() {
    return allocated.load(std::memory_order_relaxed);
}

} // namespace QuarvelKitTests
