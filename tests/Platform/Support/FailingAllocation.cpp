#include "Platform/Support/FailingAllocation.hpp"

#include <cstdlib>
#include <new>

namespace {

// The allocations still to pass before the failing one; negative where none is to fail.
thread_local int allocationsUntilFailure = -1;
thread_local bool hasStruck = false;

bool failsNow() {
    if (allocationsUntilFailure < 0) {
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

FailingAllocation::FailingAllocation(int allocationsBefore) {
    allocationsUntilFailure = allocationsBefore;
    hasStruck = false;
}

FailingAllocation::~FailingAllocation() {
    allocationsUntilFailure = -1;
}

bool FailingAllocation::struck() const {
    return hasStruck;
}

} // namespace fixture

// The library's other forms of operator new and delete (arrays, without throwing) come here; the aligned forms keep
// their own, which allocate and free apart from these.
void* operator new(std::size_t size) {
    if (failsNow()) {
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
