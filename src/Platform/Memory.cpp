#include "Platform/Memory.hpp"

#include <malloc.h>

namespace platform {

void keepFreedMemoryForReuse() {
    // The parser's buffers for a text of up to some ten megabytes, the size of most documents' pages. Larger blocks
    // are still mapped on their own: a freed one that the next phase filled only in part would keep the rest of its
    // pages resident, and the peak would grow.
    constexpr int largestHeapBlock = 16 << 20;
    ::mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
    ::mallopt(M_TRIM_THRESHOLD, largestHeapBlock);
}

} // namespace platform
