#include "Platform/Support/FailingAllocation.hpp"

#include <cstdlib>
#include <new>

namespace {

using Counted = fixture::FailingAllocation::Counted;

// The allocations still to pass before the failing one; negative where none is to fail.
thread_local int allocationsUntilFailure = -1;
thread_local Counted countedAllocations = Counted::every;
thread_local bool hasStruck = false;

bool failsNow(Counted counted) {
    if (allocationsUntilFailure < 0 || counted != countedAllocations) {
        return false;
    }
    if (allocationsUntilFailure-- > 0) {
        return false;
    }
    hasStruck = true;
    return true;
}

} // namespace

namespace fixture {

FailingAllocation::FailingAllocation(int allocationsBefore, Counted counted) {
    allocationsUntilFailure = allocationsBefore;
    countedAllocations = counted;
    hasStruck = false;
}

FailingAllocation::~FailingAllocation() {
    allocationsUntilFailure = -1;
}

bool FailingAllocation::struck() const {
    return hasStruck;
}

} // namespace fixture

// The program links none of the tool's allocation functions: the language's other forms of operator new and delete
// (sizes) come here, as the nothrow forms and the array forms below do; the aligned forms keep their own, which
// allocate and free apart from these. The array forms are written out, for a sanitizer's run-time library defines
// its own, which would not come here.
void* operator new(std::size_t size) {
    if (failsNow(Counted::every)) {
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (failsNow(Counted::withoutThrowing)) {
        return nullptr;
    }
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return ::operator new(size, std::nothrow);
}

void* operator new[](std::size_t size) {
    return ::operator new(size);
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

void operator delete[](void* block) noexcept {
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
