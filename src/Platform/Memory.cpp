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

void configureAllocatorForOneShotRun() {
    // A command's work runs on a thread of its own while the main thread only waits (runWithStack), so a heap made
    // for that thread would serve no other: one heap for all, whose blocks cost less to take and to give back. A
    // thread's own heap grows a few pages at a time, a system call each: on PricelineOne 423 calls where the main
    // heap makes 36, and 0.25% more instructions. The limit holds for threads that first allocate after it is set.
    ::mallopt(M_ARENA_MAX, 1);
    // A command's steps hand memory on: the parser's buffers for a document's texts, freed once the document is
    // read, are filled again by the conversion, instead of going back to the system while the conversion has fresh
    // pages zeroed for it, a page fault each. 8% fewer page faults on 12 and 27 MB documents, about 3% less wall time
    // on PricelineOne and 5-7% on those, at the same peak memory; a small document of one 0.8 MB page, whose
    // conversion needs less than the buffers held, peaks about 0.5 MB higher. Larger buffers, for texts of
    // megabytes, are still mapped on their own, so that one the next step fills only in part does not keep the rest
    // of its pages. Setting it also stops the allocator from raising it as mapped blocks are freed.
    ::mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
}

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
    // Only documents with a page long enough for huge pages get here: on a generated 100 MB document page faults
    // fell from 27,000 to 7,000, and, with the parser's huge pages, the parse to 0.55 of its wall time, for about
    // 2 MB more peak memory. The heap grows at its break, and the system gives each growth a mapping of its own,
    // without the advice of the mappings below it: everything from the first call's break up is advised again on
    // each call. Setting the growth also stops the allocator from moving the size from which it maps blocks apart,
    // which the tool has fixed already (configureAllocatorForOneShotRun).
    static const void* const firstBreak = ::sbrk(0);
    ::mallopt(M_TOP_PAD, static_cast<int>(std::min<std::size_t>(growth, std::size_t{1} << 30)));
    const void* currentBreak = ::sbrk(0);
    adviseHugePages(firstBreak, static_cast<std::size_t>(static_cast<const char*>(currentBreak) -
                                                         static_cast<const char*>(firstBreak)));
}

} // namespace platform::memory
