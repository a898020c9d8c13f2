#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Runs the work to its end on a thread of its own whose stack has the given size, while the calling thread waits, and
// rethrows whatever the work threw. The work of a command recurses once per level of the document it reads, and the
// main thread's stack is whatever the process was given (often 8 MB, sometimes far less); a stack of our own choosing
// holds the deepest document the readers accept whatever that limit is. Only the pages the work touches are used.
// Throws std::bad_alloc when no such thread can be made.
void runWithStack(std::size_t stackSize, const std::function<void()>& work);

} // namespace platform
