#include "Platform/Memory.hpp"

#include <algorithm>
#include <cstdint>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::memory {

namespace {

constexpr std::uintptr_t hugePageSize = std::uintptr_t{2} << 20;
// Blocks up to this size come from the heap; larger ones are mapped on their own.
constexpr int largestHeapBlock = 16 << 20;

// Gives the advice for the whole pages of the given size between the two addresses.
void adviseWholePages(std::uintptr_t begin, std::uintptr_t end, std::uintptr_t size, int advice) {
    auto first = (begin + size - 1) / size * size;
    auto last = end / size * size;
    if (first < last) {
        ::madvise(reinterpret_cast<void*>(first), last - first, advice);
    }
}

} // namespace

void keepFreedBlocksForReuse() { ::mallopt(M_MMAP_THRESHOLD, largestHeapBlock); }

std::size_t pageSize() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

void releasePagesPast(const void* buffer, std::size_t used, std::size_t size) {
    auto start = reinterpret_cast<std::uintptr_t>(buffer);
    adviseWholePages(start + used, start + size, pageSize(), MADV_DONTNEED);
}

void adviseHugePages(const void* buffer, std::size_t size) {
    auto start = reinterpret_cast<std::uintptr_t>(buffer);
    adviseWholePages(start, start + size, hugePageSize, MADV_HUGEPAGE);
}

void growHeapInHugePages(std::size_t growth) {
    // The heap grows at its break, and the system gives each growth a mapping of its own, without the advice of the
    // mappings below it: everything from the first call's break up is advised again on each call. Setting the
    // growth also stops the allocator from moving the size from which it maps blocks apart, which the tool has
    // fixed already (keepFreedBlocksForReuse).
    static const void* const firstBreak = ::sbrk(0);
    ::mallopt(M_TOP_PAD, static_cast<int>(std::min<std::size_t>(growth, std::size_t{1} << 30)));
    const void* currentBreak = ::sbrk(0);
    adviseHugePages(firstBreak, static_cast<std::size_t>(static_cast<const char*>(currentBreak) -
                                                         static_cast<const char*>(firstBreak)));
}

} // namespace platform::memory
