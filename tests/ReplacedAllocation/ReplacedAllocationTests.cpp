// A program that links the libraries and replaces only the plain operator new and delete, as the language allows:
// every other form must reach its replacements, so that no block is freed by a function that did not allocate it and
// each delete is seen. The replacements keep a header in front of each block, so that a block freed by anything but
// them ends the program (free() of a pointer the heap never gave), and count the blocks they made and freed.

#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"
#include "Platform/MemoryBound.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

// Whether the tool's allocation functions, which count against a memory bound, are linked into this program.
bool areAllocationsCounted() {
    return &platform::countingAllocationFunctions != nullptr;
}

// What a header holds for the blocks made while counting, and for none other.
constexpr std::uint64_t countedMark = 0x5245504C41434544;
constexpr std::size_t headerSize = alignof(std::max_align_t);

// The counts of the calling thread, while a scope counts.
thread_local bool isCounting = false;
thread_local std::size_t madeBlocks = 0;
thread_local std::size_t freedBlocks = 0;

// Counts the blocks the replacements make and free on its thread while it lives.
class CountedBlocks {
public:
    CountedBlocks() {
        madeBlocks = 0;
        freedBlocks = 0;
        isCounting = true;
    }
    ~CountedBlocks() { isCounting = false; }
    CountedBlocks(const CountedBlocks&) = delete;
    CountedBlocks& operator=(const CountedBlocks&) = delete;

    std::size_t made() const { return madeBlocks; }
    std::size_t freed() const { return freedBlocks; }
};

} // namespace

void* operator new(std::size_t size) {
    auto* start = static_cast<unsigned char*>(std::malloc(headerSize + size));
    if (start == nullptr) {
        throw std::bad_alloc();
    }
    auto mark = isCounting ? countedMark : 0;
    std::memcpy(start, &mark, sizeof(mark));
    madeBlocks += isCounting ? 1 : 0;
    return start + headerSize;
}

void operator delete(void* block) noexcept {
    if (block == nullptr) {
        return;
    }
    auto* start = static_cast<unsigned char*>(block) - headerSize;
    std::uint64_t mark = 0;
    std::memcpy(&mark, start, sizeof(mark));
    freedBlocks += mark == countedMark ? 1 : 0;
    std::free(start);
}

namespace {

struct Work {
    const char* name;
    std::function<void()> run;
};

// Every form of operator new and delete but the aligned ones, which keep apart from the plain ones, and the work of
// the libraries that allocates through them: a sort's buffer asked for without throwing, the JSON parser's buffers
// (arrays asked for without throwing), text encoded, under a memory bound where the tool's allocation functions are
// linked: without them a bound ends the program.
const Work works[] = {
    {"array", [] { ::operator delete[](::operator new[](24)); }},
    {"sized", [] { ::operator delete(::operator new(24), 24); }},
    {"sized array", [] { ::operator delete[](::operator new[](24), 24); }},
    {"without throwing", [] { ::operator delete(::operator new(24, std::nothrow), std::nothrow); }},
    {"array without throwing", [] { ::operator delete[](::operator new[](24, std::nothrow), std::nothrow); }},
    {"a stable sort",
     [] {
         std::vector<int> values(1000);
         std::iota(values.rbegin(), values.rend(), 0);
         std::stable_sort(values.begin(), values.end());
     }},
    {"a JSON parse",
     [] {
         platform::json::Reader reader;
         EXPECT_EQ(reader.parse(R"({"names": ["Home", "Settings"]})", {})
                       .container()
                       .decode<std::vector<std::string>>("names")
                       .size(),
                   2u);
     }},
    {"text encoded",
     [] {
         std::optional<platform::MemoryBound> bound;
         if (areAllocationsCounted()) {
             bound.emplace(platform::MemoryBound::heapInUse() + (std::size_t{64} << 20));
         }
         EXPECT_EQ(platform::json::encodeToText(std::vector<std::string>(100, std::string(100, 'n'))).size(), 10'301u);
     }},
};

// Each work runs once before it is counted, so that what the libraries keep from their first use for later ones (the
// coding layer's caches) is made already.
TEST(ReplacedAllocation, EveryFormAndTheLibrariesAllocateAndFreeThroughThePlainReplacements) {
    for (const auto& work : works) {
        SCOPED_TRACE(work.name);
        work.run();
        CountedBlocks counted;
        work.run();
        EXPECT_GT(counted.made(), 0u);
        EXPECT_EQ(counted.freed(), counted.made());
    }
}

// Without the tool's allocation functions nothing but the text writer's growth counts against a memory bound, and the
// heap could grow far past one with the bound never passed: setting one is a mistake that ends the program, named.
TEST(ReplacedAllocationDeathTest, ABoundSetWithoutTheCountingAllocationFunctionsEndsTheProgramNamingTheMistake) {
    if (areAllocationsCounted()) {
        GTEST_SKIP() << "the tool's allocation functions are linked into this program";
    }
    EXPECT_DEATH(platform::MemoryBound bound(platform::MemoryBound::heapInUse() + (std::size_t{8} << 20)),
                 "A memory bound is set in a program that does not link the counting allocation functions");
}

} // namespace
