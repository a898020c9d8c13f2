#include "Platform/Memory.hpp"

#include <malloc.h>

namespace platform {

void keepFreedMemoryForReuse() {
    // Among the blocks up to this size are the parser's buffers for the pages of most documents (its string buffer
    // up to pages of ten megabytes, its index and tape up to pages of two to four). Larger blocks are still mapped on
    // their own: a freed one that the next phase filled only in part would keep the rest of its pages resident, and
    // the peak would grow.
    constexpr int largestHeapBlock = 16 << 20;
    ::mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
    ::mallopt(M_TRIM_THRESHOLD, largestHeapBlock);
    // A command's work runs on a thread of its own: with one arena its blocks come from the same heap as the main
    // thread's, under the settings above, rather than from an arena of mapped heaps made for that thread.
    ::mallopt(M_ARENA_MAX, 1);
}

} // namespace platform
