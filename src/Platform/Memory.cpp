#include "Platform/Memory.hpp"

#include <malloc.h>

namespace platform {

void keepFreedMemoryForReuse() {
    // Buffers beyond this, for texts of tens of megabytes, are still mapped on their own: a freed one that the next
    // phase filled only in part would keep the rest of its pages resident.
    constexpr int largestHeapBlock = 64 << 20;
    ::mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
    ::mallopt(M_TRIM_THRESHOLD, largestHeapBlock);
}

} // namespace platform
