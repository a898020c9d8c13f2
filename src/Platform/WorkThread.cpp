/*
 * Creates joinable threads of a chosen stack size through a replaceable creation function, and
 * turns a failure to set up or start one into std::bad_alloc. runWithStack builds on this and
 * carries an exception from the work back to the waiting caller.
 */
#include "Platform/WorkThread.hpp"

#include <exception>
#include <new>

namespace platform {

std::atomic<ThreadCreation> threadCreation{::pthread_create};

pthread_t createThread(std::size_t stackSize, void* (*run)(void*), void* argument) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        throw std::bad_alloc();
    }
    pthread_t thread;
    bool isStarted = pthread_attr_setstacksize(&attributes, stackSize) == 0 &&
                     threadCreation.load()(&thread, &attributes, run, argument) == 0;
    pthread_attr_destroy(&attributes);
    if (!isStarted) {
        throw std::bad_alloc();
    }
    return thread;
}

void runWithStack(std::size_t stackSize, const std::function<void()>& work) {
    std::exception_ptr failure;
    pthread_t thread = startThread(stackSize, [&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // The lambda holds work and failure by reference, so this frame must outlive the thread; the
    // join also makes reading failure below free of a race.
    pthread_join(thread, nullptr);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace platform
