#include "Platform/MemoryBound.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <thread>
#include <vector>

namespace {

using platform::MemoryBound;
using platform::MemoryBoundError;

constexpr std::size_t mebibyte = std::size_t{1} << 20;

// Blocks taken from operator new[] itself, which the compiler may not leave out as it may an unused new-expression;
// the plain form is this program's own (FailingAllocation).
class HeldBlocks {
public:
    HeldBlocks() { blocks_.reserve(256); }
    ~HeldBlocks() {
        for (void* block : blocks_) {
            ::operator delete[](block);
        }
    }
    HeldBlocks(const HeldBlocks&) = delete;
    HeldBlocks& operator=(const HeldBlocks&) = delete;

    void add(std::size_t size) { blocks_.push_back(::operator new[](size)); }
    std::size_t count() const { return blocks_.size(); }

private:
    std::vector<void*> blocks_;
};

// The heap is measured each time its thread has allocated another step (here the smallest, 4 MiB): the allocation
// that finds it past the bound fails, within a step of it, and the bound holds no more from then on.
TEST(MemoryBound, AnAllocationThatFindsTheHeapPastTheBoundFails) {
    HeldBlocks held;
    MemoryBound bound(MemoryBound::heapInUse() + 16 * mebibyte);
    try {
        while (held.count() < 64) {
            held.add(mebibyte);
        }
        FAIL() << "nothing failed";
    } catch (const MemoryBoundError& error) {
        EXPECT_EQ(error.bound(), bound.bytes());
    }
    EXPECT_TRUE(bound.isPassed());
    EXPECT_GE(held.count(), 15u);
    EXPECT_LE(held.count(), 16u + 4u);
    held.add(16 * mebibyte);
}

// The forms that do not throw give null where the others fail; a grown buffer that does not go through operator new
// is counted the same way.
TEST(MemoryBound, EveryWayOfAllocatingCountsAgainstTheBound) {
    {
        MemoryBound bound(MemoryBound::heapInUse());
        EXPECT_EQ(::operator new(8 * mebibyte, std::nothrow), nullptr);
        EXPECT_TRUE(bound.isPassed());
    }
    {
        MemoryBound bound(MemoryBound::heapInUse());
        EXPECT_THROW(::operator new[](8 * mebibyte, std::align_val_t{64}), MemoryBoundError);
    }
    {
        MemoryBound bound(MemoryBound::heapInUse());
        EXPECT_THROW(MemoryBound::countAllocation(8 * mebibyte), MemoryBoundError);
    }
}

// Only the thread that set the bound is bounded, and only while the bound lives.
TEST(MemoryBound, OnlyItsThreadIsBoundedWhileItLives) {
    HeldBlocks held;
    {
        MemoryBound bound(MemoryBound::heapInUse());
        std::thread([&held] { held.add(8 * mebibyte); }).join();
        EXPECT_FALSE(bound.isPassed());
    }
    held.add(8 * mebibyte);
    EXPECT_EQ(held.count(), 2u);
}

} // namespace
