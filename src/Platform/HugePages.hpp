#pragma once

#include <cstddef>

// Huge pages for the memory a large document fills: one page fault for each 2 MiB instead of each 4 KiB. Both
// calls are requests; where the system gives no huge pages on request, nothing changes.
namespace platform::hugepages {

// Asks for huge pages under the whole huge pages that lie inside the buffer.
void advise(const void* buffer, std::size_t size);

// Lets the allocator's heap grow by at least the given bytes at a time from now on, and asks for huge pages under
// the part of the heap that nothing has touched yet. Called again as the heap fills, so that what it grew by since
// is covered too. Untouched heap costs no memory.
void growHeapInHugePages(std::size_t growth);

} // namespace platform::hugepages
