#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <pthread.h>

namespace platform {

// The stack of a thread that only starts children, collects their outputs or waits for a signal. A thread the system
// sizes itself reserves as much address space as the process's stack limit (often 8 MB); under a limit on address
// space, those reservations are what a run runs out of first.
inline constexpr std::size_t smallStackSize = std::size_t{512} << 10;

// How every thread of the platform is created: pthread_create. Tests replace it to see a start fail as it does when
// the system has no memory or no process slot left for another thread, which a superuser's limits cannot bring about.
using ThreadCreation = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
extern std::atomic<ThreadCreation> threadCreation;

// Starts `run(argument)` on a thread of its own whose stack has the given size, and returns it joinable. Throws
// std::bad_alloc when the thread cannot be made: a thread is refused only for want of memory or of process slots.
pthread_t createThread(std::size_t stackSize, void* (*run)(void*), void* argument);

// Starts the work on a thread of its own whose stack has the given size, and returns it joinable; the thread owns the
// work. Throws std::bad_alloc, without running the work, when the thread cannot be made. The work must not throw.
template <typename Work> pthread_t startThread(std::size_t stackSize, Work work) {
    auto owned = std::make_unique<Work>(std::move(work));
    auto run = [](void* argument) -> void* {
        std::unique_ptr<Work> work(static_cast<Work*>(argument));
        (*work)();
        return nullptr;
    };
    pthread_t thread = createThread(stackSize, run, owned.get());
    owned.release();
    return thread;
}

// Runs the work to its end on a thread of its own whose stack has the given size, while the calling thread waits, and
// rethrows whatever the work threw. The work of a command recurses once per level of the document it reads, and the
// main thread's stack is whatever the process was given (often 8 MB, sometimes far less); a stack of our own choosing
// holds the deepest document the readers accept whatever that limit is. Only the pages the work touches are used.
// Throws std::bad_alloc when no such thread can be made.
void runWithStack(std::size_t stackSize, const std::function<void()>& work);

} // namespace platform
