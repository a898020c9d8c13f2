#pragma once

#include <cstddef>

// The allocator's settings and requests about the pages under the memory the tool fills. Each is a request: where
// the system does not grant it, nothing changes but the cost.
namespace platform::memory {

// Sets the allocator up for a process that runs one command and ends, before anything allocates on a second thread:
// one heap for every thread, and blocks of up to 16 MiB taken from that heap, so that freed ones are filled again.
// The only other setting, the heap's growth, depends on the document and is made as it is read
// (growHeapInHugePages). Called once, in the tool's main before anything allocates.
void configureAllocatorForOneShotRun();

// The size of the system's pages.
std::size_t pageSize();

// Hands the whole pages of a buffer that lie past its first used bytes back to the system, which gives them again,
// zeroed, when they are next touched. size is at most the buffer's allocation.
void releasePagesPast(const void* buffer, std::size_t used, std::size_t size);

// Asks for huge pages under the whole huge pages that lie inside the buffer: one page fault for each 2 MiB instead
// of each 4 KiB, for memory filled front to back.
void adviseHugePages(const void* buffer, std::size_t size);

// Lets the allocator's heap grow by at least the given bytes at a time from now on, and asks for huge pages under
// the part of the heap that nothing has touched yet. Called again as the heap fills, so that what it grew by since
// is covered too. Untouched heap costs no memory.
void growHeapInHugePages(std::size_t growth);

} // namespace platform::memory
