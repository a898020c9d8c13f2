#pragma once

namespace platform {

// Has the allocator keep the memory a process frees for the process's own later use: blocks up to several megabytes
// come from the heap rather than from mappings of their own, and the heap does not shrink below them. A command runs
// once per process and its phases hand memory on: the parser's buffers for a document's texts, freed once the
// document is decoded, are filled again by the conversion, instead of going back to the system while the conversion
// touches fresh pages, each first touch a page fault (several microseconds on a virtual machine). Every thread
// allocates from that one heap.
void keepFreedMemoryForReuse();

} // namespace platform
