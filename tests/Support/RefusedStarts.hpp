#pragma once

// Has the system refuse to start threads or child processes for one scope, as it does when it has no memory or no
// process slot left. The limits that bring such refusals about do not bind a superuser, as whom tests may run, so the
// platform's functions that create threads and spawn children are replaced instead. One of each at a time.

#include "Platform/Process.hpp"
#include "Platform/WorkThread.hpp"
#include "Support/ReplacedSeam.hpp"

#include <atomic>
#include <cerrno>

namespace fixture {

// Starts counted down by each attempt: the first ones pass, every later one is refused.
class StartCount {
public:
    void reset(int allowedStarts) {
        allowed_.store(allowedStarts);
        refused_.store(0);
    }
    bool mayStart() {
        if (allowed_.fetch_sub(1) > 0) {
            return true;
        }
        ++refused_;
        return false;
    }
    int refused() const { return refused_.load(); }

private:
    std::atomic<int> allowed_{0};
    std::atomic<int> refused_{0};
};

// Threads refused with EAGAIN, what pthread_create reports whether memory or process slots are lacking.
class RefusedThreadStarts {
public:
    explicit RefusedThreadStarts(int allowedStarts = 0) : seam_(platform::threadCreation, refusing(allowedStarts)) {}

    int refused() const { return count().refused(); }
    // The threads started meanwhile whose work has not returned yet.
    int running() const { return runningThreads().load(); }

private:
    struct Start {
        void* (*run)(void*);
        void* argument;
    };

    static StartCount& count() {
        static StartCount instance;
        return instance;
    }
    static std::atomic<int>& runningThreads() {
        static std::atomic<int> threads{0};
        return threads;
    }
    // The refusal, set up before the seam takes it.
    static platform::ThreadCreation refusing(int allowedStarts) {
        count().reset(allowedStarts);
        return create;
    }
    static int create(pthread_t* thread, const pthread_attr_t* attributes, void* (*run)(void*), void* argument) {
        if (!count().mayStart()) {
            return EAGAIN;
        }
        ++runningThreads();
        int result = ::pthread_create(thread, attributes, runCounted, new Start{run, argument});
        if (result != 0) {
            --runningThreads();
        }
        return result;
    }
    static void* runCounted(void* start) {
        auto [run, argument] = *static_cast<Start*>(start);
        delete static_cast<Start*>(start);
        void* result = run(argument);
        --runningThreads();
        return result;
    }

    ReplacedSeam<platform::ThreadCreation> seam_;
};

// Children refused with the error number given: EAGAIN for want of process slots, ENOMEM for want of memory. The
// starts that pass are handed on to the spawning the seam held, the one a sanitized build needs included.
class RefusedSpawns {
public:
    explicit RefusedSpawns(int errorNumber, int allowedStarts = 0)
        : seam_(platform::Process::childSpawning, refusing(errorNumber, allowedStarts)) {
        spawning().store(seam_.previous());
    }

    int refused() const { return count().refused(); }

private:
    static StartCount& count() {
        static StartCount instance;
        return instance;
    }
    static std::atomic<int>& refusal() {
        static std::atomic<int> number{0};
        return number;
    }
    static std::atomic<platform::Process::ChildSpawning>& spawning() {
        static std::atomic<platform::Process::ChildSpawning> replaced{nullptr};
        return replaced;
    }
    // The refusal, set up before the seam takes it.
    static platform::Process::ChildSpawning refusing(int errorNumber, int allowedStarts) {
        count().reset(allowedStarts);
        refusal().store(errorNumber);
        return spawn;
    }
    static pid_t spawn(int (*childMain)(void*), void* stackTop, int flags, void* argument) {
        if (!count().mayStart()) {
            errno = refusal().load();
            return -1;
        }
        return spawning().load()(childMain, stackTop, flags, argument);
    }

    ReplacedSeam<platform::Process::ChildSpawning> seam_;
};

} // namespace fixture
