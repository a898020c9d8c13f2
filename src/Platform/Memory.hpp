#pragma once

#include <cstddef>

// Requests about the pages under the memory the tool fills. Each is a request: where the system does not grant it,
// nothing changes but the cost.
namespace platform::memory {

// Has the allocator take blocks of up to 16 MiB from its heap rather than map each on its own, so that a freed
// one stays in the process. A command's steps hand memory on: the parser's buffers for a document's texts, freed
// once the document is read, are filled again by the conversion, instead of going back to the system while the
// conversion has fresh pages zeroed for it, a page fault each. Larger buffers, for texts of megabytes, are still
// mapped on their own, so that one the next step fills only in part does not keep the rest of its pages.
void keepFreedBlocksForReuse();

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
