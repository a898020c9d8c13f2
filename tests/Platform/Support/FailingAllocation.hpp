#pragma once

// Has one allocation fail, as when memory runs out at that very point: the allocation that the thread makes after a
// given number of others, while the scope lives. Every allocation may be counted, the one that fails throwing
// std::bad_alloc; or only those of the forms that cannot throw (std::nothrow), the one that fails returning null. The
// platform tests' program replaces operator new for it (FailingAllocation.cpp); allocations of other threads, and any
// outside such a scope, never fail.

namespace fixture {

class FailingAllocation {
public:
    // The allocations counted up to the failing one.
    enum class Counted { every, withoutThrowing };

    explicit FailingAllocation(int allocationsBefore, Counted counted = Counted::every);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // Whether the failing allocation has come.
    bool struck() const;
};

} // namespace fixture
