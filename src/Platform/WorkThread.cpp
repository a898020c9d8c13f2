#include "Platform/WorkThread.hpp"

#include <pthread.h>

#include <exception>
#include <new>

namespace platform {

namespace {

struct Run {
    const std::function<void()>& work;
    std::exception_ptr failure;
};

void* perform(void* argument) {
    auto& run = *static_cast<Run*>(argument);
    try {
        run.work();
    } catch (...) {
        run.failure = std::current_exception();
    }
    return nullptr;
}

} // namespace

void runWithStack(std::size_t stackSize, const std::function<void()>& work) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        throw std::bad_alloc();
    }
    bool isSized = pthread_attr_setstacksize(&attributes, stackSize) == 0;
    Run run{work, nullptr};
    pthread_t thread;
    bool isStarted = isSized && pthread_create(&thread, &attributes, perform, &run) == 0;
    pthread_attr_destroy(&attributes);
    if (!isStarted) {
        throw std::bad_alloc();
    }
    pthread_join(thread, nullptr);
    if (run.failure) {
        std::rethrow_exception(run.failure);
    }
}

} // namespace platform
