#include "Platform/HugePages.hpp"

#include <algorithm>
#include <cstdint>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::hugepages {

namespace {

constexpr std::uintptr_t hugePageSize = std::uintptr_t{2} << 20;

} // namespace

void advise(const void* buffer, std::size_t size) {
    auto start = reinterpret_cast<std::uintptr_t>(buffer);
    auto first = (start + hugePageSize - 1) / hugePageSize * hugePageSize;
    auto last = (start + size) / hugePageSize * hugePageSize;
    if (first < last) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

void growHeapInHugePages(std::size_t growth) {
    // The heap grows at its break, and the system gives each growth a mapping of its own, without the advice of the
    // mappings below it: everything from the first call's break up is advised again on each call. Setting the
    // growth also fixes the size from which the allocator maps blocks apart where it stands.
    static const void* const firstBreak = ::sbrk(0);
    ::mallopt(M_TOP_PAD, static_cast<int>(std::min<std::size_t>(growth, std::size_t{1} << 30)));
    const void* currentBreak = ::sbrk(0);
    advise(firstBreak, static_cast<std::size_t>(static_cast<const char*>(currentBreak) -
                                                static_cast<const char*>(firstBreak)));
}

} // namespace platform::hugepages
