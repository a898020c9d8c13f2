#pragma once

// Has one allocation fail with std::bad_alloc, as when memory runs out at that very point: the allocation that the
// thread makes after a given number of others, while the scope lives. The platform tests' program replaces operator
// new for it (FailingAllocation.cpp); allocations of other threads, and any outside such a scope, never fail.

namespace fixture {

class FailingAllocation {
public:
    explicit FailingAllocation(int allocationsBefore);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // Whether the failing allocation has come.
    bool struck() const;
};

} // namespace fixture
