#include "Platform/MemoryBound.hpp"

#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"
#include "Platform/ThreadTally.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// This program has no allocation functions of its own: it runs with the tool's, which count against the bound.

namespace {

using platform::MemoryBound;
using platform::MemoryBoundError;
using platform::ThreadTally;
using platform::threadTally;

constexpr std::size_t mebibyte = std::size_t{1} << 20;

// Blocks taken from the plain operator new itself, which the compiler may not leave out as it may an unused
// new-expression.
class HeldBlocks {
public:
    HeldBlocks() { blocks_.reserve(256); }
    ~HeldBlocks() {
        for (void* block : blocks_) {
            ::operator delete(block);
        }
    }
    HeldBlocks(const HeldBlocks&) = delete;
    HeldBlocks& operator=(const HeldBlocks&) = delete;

    void add(std::size_t size) { blocks_.push_back(::operator new(size)); }
    std::size_t count() const { return blocks_.size(); }

private:
    std::vector<void*> blocks_;
};

// Sizes no heap gives, more than half the address space. Two are taken from the tally just before they are asked for:
// one brings it to its very end, the next turns it round to zero.
struct SizeNoHeapGives {
    const char* name;
    std::size_t (*size)();
};
const SizeNoHeapGives sizesNoHeapGives[] = {
    {"what the tally has left", [] { return ThreadTally::never - threadTally.allocated; }},
    {"one byte more, turning the tally round", [] { return ThreadTally::never - threadTally.allocated + 1; }},
    {"the largest size", [] { return ThreadTally::never; }},
    {"half the address space", [] { return std::size_t{1} << 63; }},
};

// Has the thread allocate a gibibyte, which a tally turned round or left at its end would forget: a bound would then
// measure nothing until the thread had allocated as much again.
void allocateAGibibyte() {
    for (int block = 0; block < 64; ++block) {
        void* volatile allocated = ::operator new(16 * mebibyte);
        ::operator delete(allocated);
    }
}

// Holds a mebibyte at a time, under a bound 16 MiB above what the heap held when it was set, until the bound refuses
// it: within a step (4 MiB) of the bound, where the bound goes on measuring the heap every step.
void expectTheBoundToRefuseHoldingPastIt(HeldBlocks& held) {
    try {
        while (held.count() < 64) {
            held.add(mebibyte);
        }
        ADD_FAILURE() << "the bound measured nothing";
    } catch (const MemoryBoundError&) {
        EXPECT_LE(held.count(), 16u + 4u);
    }
}

// Sets, while it lives, a new-handler that throws std::bad_alloc, as the language allows one to instead of returning,
// and counts its calls; it then sets the new-handler that was set before.
class ThrowingNewHandler {
public:
    ThrowingNewHandler() : previous_(std::set_new_handler(&fail)) { calls_ = 0; }
    ~ThrowingNewHandler() { std::set_new_handler(previous_); }
    ThrowingNewHandler(const ThrowingNewHandler&) = delete;
    ThrowingNewHandler& operator=(const ThrowingNewHandler&) = delete;

    static int calls() { return calls_; }

private:
    static void fail() {
        ++calls_;
        throw std::bad_alloc();
    }

    static inline int calls_ = 0;
    std::new_handler previous_;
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

// Every form of operator new counts, and so does a grown buffer that does not go through it: under a bound the heap
// has reached, the forms that can throw fail, and those that cannot give null.
TEST(MemoryBound, EveryWayOfAllocatingCountsAgainstTheBound) {
    constexpr auto size = 8 * mebibyte;
    constexpr std::align_val_t alignment{64};
    struct Case {
        const char* name;
        // Returns the block, so that the allocation is not left out.
        std::function<void*()> allocate;
        bool isWithoutThrowing;
    };
    const Case cases[] = {
        {"plain", [] { return ::operator new(size); }, false},
        {"array", [] { return ::operator new[](size); }, false},
        {"aligned", [] { return ::operator new(size, alignment); }, false},
        {"aligned array", [] { return ::operator new[](size, alignment); }, false},
        {"grown through realloc",
         []() -> void* {
             MemoryBound::countAllocation(size);
             return nullptr;
         },
         false},
        {"plain without throwing", [] { return ::operator new(size, std::nothrow); }, true},
        {"array without throwing", [] { return ::operator new[](size, std::nothrow); }, true},
        {"aligned without throwing", [] { return ::operator new(size, alignment, std::nothrow); }, true},
        {"aligned array without throwing", [] { return ::operator new[](size, alignment, std::nothrow); }, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        MemoryBound bound(MemoryBound::heapInUse());
        if (testCase.isWithoutThrowing) {
            EXPECT_EQ(testCase.allocate(), nullptr);
        } else {
            EXPECT_THROW(testCase.allocate(), MemoryBoundError);
        }
        EXPECT_TRUE(bound.isPassed());
    }
}

// An allocation that cannot throw tells nobody that it was refused for the bound: the bound stays passed, refusing
// every allocation however small, until one that can throw fails for it; only then does it hold no more.
TEST(MemoryBound, ARefusalSeenAsNullLeavesTheBoundInForceUntilAnAllocationThrowsForIt) {
    HeldBlocks held;
    MemoryBound bound(MemoryBound::heapInUse());
    EXPECT_EQ(::operator new(8 * mebibyte, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](16, std::nothrow), nullptr);
    EXPECT_EQ(::operator new(16, std::align_val_t{64}, std::nothrow), nullptr);
    EXPECT_THROW(held.add(16), MemoryBoundError);
    held.add(16 * mebibyte);
    EXPECT_TRUE(bound.isPassed());
}

// A stable sort asks for its buffer without throwing, for less and less while it is refused, and sorts in place
// without one: where the bound refuses the buffer, the sort still sorts, and the next allocation that can throw fails.
TEST(MemoryBound, ASortRefusedItsBufferLeavesTheBoundInForce) {
    HeldBlocks held;
    std::vector<int> values(3'000'000);
    std::iota(values.rbegin(), values.rend(), 0);
    MemoryBound bound(MemoryBound::heapInUse() + 4 * mebibyte);
    std::stable_sort(values.begin(), values.end());
    EXPECT_TRUE(bound.isPassed());
    EXPECT_THROW(held.add(16), MemoryBoundError);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}

// The JSON reader asks for its parser's buffers without throwing: refused them for the bound, it fails with the
// bound's error, which reports the bound passed, and parses again once the bound has ended.
TEST(MemoryBound, AReaderRefusedItsParserBuffersFailsWithTheBoundsError) {
    platform::json::Reader reader;
    {
        MemoryBound bound(MemoryBound::heapInUse());
        EXPECT_THROW(reader.reserve(4 * mebibyte), MemoryBoundError);
        EXPECT_TRUE(bound.isPassed());
    }
    EXPECT_EQ(reader.parse("[7]", {}).decode<std::vector<int>>(), std::vector<int>{7});
}

// Failing for a refusal that an allocation without throwing turned into null is the bound's failure, which ends its
// wait: what the unwinding allocates after it, a destructor say, is not refused in turn.
TEST(MemoryBound, FailingForARefusalSeenAsNullLetsTheUnwindingAllocate) {
    HeldBlocks held;
    struct AllocatingAsItEnds {
        HeldBlocks& held;
        ~AllocatingAsItEnds() { held.add(16); }
    };
    MemoryBound bound(MemoryBound::heapInUse());
    EXPECT_EQ(::operator new(8 * mebibyte, std::nothrow), nullptr);
    try {
        AllocatingAsItEnds allocating{held};
        MemoryBound::failAllocation();
    } catch (const MemoryBoundError& error) {
        EXPECT_EQ(error.bound(), bound.bytes());
    }
    EXPECT_EQ(held.count(), 1u);
    EXPECT_TRUE(bound.isPassed());
}

// A size no heap gives fails with std::bad_alloc as it does without the tool's allocation functions, under a bound or
// not: it passes no bound, and it leaves the thread's tally as it was, so that a bound goes on measuring the heap every
// step.
TEST(MemoryBound, ASizeNoHeapGivesFailsAsTheLanguagesOwnAllocationDoesAndPassesNoBound) {
    allocateAGibibyte();
    for (bool isBounded : {false, true}) {
        for (const auto& testCase : sizesNoHeapGives) {
            SCOPED_TRACE(std::string(testCase.name) + (isBounded ? ", under a bound" : ", outside a bound"));
            HeldBlocks held;
            std::optional<MemoryBound> bound;
            if (isBounded) {
                bound.emplace(MemoryBound::heapInUse() + 16 * mebibyte);
            }
            try {
                held.add(testCase.size());
                ADD_FAILURE() << "allocated";
            } catch (const MemoryBoundError&) {
                ADD_FAILURE() << "refused for the bound";
            } catch (const std::bad_alloc&) {
            }
            if (!bound) {
                continue;
            }
            EXPECT_FALSE(bound->isPassed());
            expectTheBoundToRefuseHoldingPastIt(held);
        }
    }
}

// Where the heap has no memory left, the new-handler may throw rather than return: the block the heap did not make
// leaves the tally as it was then too, and the bound goes on measuring the heap every step.
TEST(MemoryBound, ASizeNoHeapGivesFailedByAThrowingNewHandlerPassesNoBound) {
    allocateAGibibyte();
    ThrowingNewHandler handler;
    for (const auto& testCase : sizesNoHeapGives) {
        SCOPED_TRACE(testCase.name);
        HeldBlocks held;
        MemoryBound bound(MemoryBound::heapInUse() + 16 * mebibyte);
        auto calls = ThrowingNewHandler::calls();
        EXPECT_THROW(held.add(testCase.size()), std::bad_alloc);
        EXPECT_EQ(ThrowingNewHandler::calls(), calls + 1);
        EXPECT_FALSE(bound.isPassed());
        expectTheBoundToRefuseHoldingPastIt(held);
    }
}

// A buffer grown through realloc counts its growth before it asks for it, and takes it back where realloc makes no
// block: even a size no heap gives then leaves the bound measuring the heap every step.
TEST(MemoryBound, AGrowthCountedButNotMadeAndTakenBackLeavesTheBoundMeasuring) {
    allocateAGibibyte();
    for (const auto& testCase : sizesNoHeapGives) {
        SCOPED_TRACE(testCase.name);
        HeldBlocks held;
        MemoryBound bound(MemoryBound::heapInUse() + 16 * mebibyte);
        auto size = testCase.size();
        MemoryBound::countAllocation(size);
        MemoryBound::takeBackAllocation(size);
        EXPECT_FALSE(bound.isPassed());
        expectTheBoundToRefuseHoldingPastIt(held);
    }
}

// A passed bound refuses every allocation, whatever its size, until one that can throw fails for it. The refused
// allocation is never made, and leaves the tally as it was: a size no heap gives left on it would have the next
// bound's first check turn round, and that bound measure the heap on every allocation, or never.
TEST(MemoryBound, AnAllocationAPassedBoundRefusesLeavesTheTallyAsItWas) {
    struct Way {
        const char* name;
        // Whether the bound refused the allocation; the tally is read as soon as it has.
        std::function<bool(std::size_t size, std::size_t& tally)> isRefused;
    };
    auto throwsForTheBound = [](auto allocate) {
        return [allocate](std::size_t size, std::size_t& tally) {
            try {
                allocate(size);
                return false;
            } catch (const MemoryBoundError&) {
                tally = threadTally.allocated;
                return true;
            }
        };
    };
    const Way ways[] = {
        {"plain", throwsForTheBound([](std::size_t size) { ::operator delete(::operator new(size)); })},
        {"aligned",
         throwsForTheBound([](std::size_t size) {
             constexpr std::align_val_t alignment{64};
             ::operator delete(::operator new(size, alignment), alignment);
         })},
        {"grown through realloc", throwsForTheBound([](std::size_t size) { MemoryBound::countAllocation(size); })},
        {"plain without throwing",
         [](std::size_t size, std::size_t& tally) {
             void* block = ::operator new(size, std::nothrow);
             tally = threadTally.allocated;
             ::operator delete(block);
             return block == nullptr;
         }},
    };
    for (const auto& way : ways) {
        for (const auto& testCase : sizesNoHeapGives) {
            SCOPED_TRACE(std::string(way.name) + ", " + testCase.name);
            MemoryBound bound(MemoryBound::heapInUse());
            EXPECT_EQ(::operator new(8 * mebibyte, std::nothrow), nullptr);
            auto size = testCase.size();
            auto tallyBefore = threadTally.allocated;
            std::size_t tallyAfter = 0;
            bool isRefused = way.isRefused(size, tallyAfter);
            bound.end();
            EXPECT_TRUE(isRefused);
            EXPECT_EQ(tallyAfter, tallyBefore);
        }
    }
}

// A bound may end before its scope does: the thread allocates unbounded from then on, whether or not the bound was
// passed, and the bound still tells that it was.
TEST(MemoryBound, ABoundEndedEarlyHoldsNoMoreAndTellsItWasPassed) {
    HeldBlocks held;
    MemoryBound bound(MemoryBound::heapInUse());
    EXPECT_EQ(::operator new(8 * mebibyte, std::nothrow), nullptr);
    bound.end();
    held.add(16 * mebibyte);
    EXPECT_TRUE(bound.isPassed());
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

// A second bound on the thread would take the first one's place, and leave the thread unbounded once it ended while
// the first still lived.
TEST(MemoryBoundDeathTest, ABoundSetInsideAnotherOnTheSameThreadEndsTheProgramNamingTheMisuse) {
    EXPECT_DEATH(
        {
            MemoryBound outer(MemoryBound::heapInUse() + 64 * mebibyte);
            MemoryBound inner(MemoryBound::heapInUse() + 64 * mebibyte);
        },
        "A memory bound is set on a thread that is under one already");
}

} // namespace
