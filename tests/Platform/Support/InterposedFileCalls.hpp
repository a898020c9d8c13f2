#pragma once

// The platform tests' program has openat, unlinkat and getdents64 of its own (InterposedFileCalls.cpp), which the
// program's code and the C++ library call in place of the C library's; each hands the call on to the system. For one
// scope, a test may have something happen just before each call, as another process would have it happen (a folder
// swapped for a link as it is opened), have the system refuse the call, have a removal reported that was not made, as
// a file system with a stale listing would report it, or have a reading of a folder hand back less than the system
// read, as a file system that passes over entries would, or hand its entries back in another order. The C library's
// own calls pass by them, and calls made while a hook runs go straight to the system.

#include <functional>

namespace fixture {

struct FileCallHooks {
    // Runs before each openat, with the folder and the name the call opens there.
    std::function<void(int folder, const char* name)> beforeOpening = {};
    // Runs after beforeOpening; an error number other than 0 refuses the call with it.
    std::function<int(int folder, const char* name)> refusingOpening = {};
    // Runs before each unlinkat; an error number other than 0 refuses the call with it.
    std::function<int(int folder, const char* name, int flags)> refusingRemoval = {};
    // Runs before each unlinkat that is not refused; true reports the removal made without making it.
    std::function<bool(int folder, const char* name, int flags)> pretendingRemoval = {};
    // Runs after each getdents64 that read entries, with the bytes read, which it may reorder; returns how many of them
    // the call hands back.
    std::function<long(char* entries, long count)> handingBackRead = {};
};

class InterposedFileCalls {
public:
    explicit InterposedFileCalls(FileCallHooks hooks);
    ~InterposedFileCalls();
    InterposedFileCalls(const InterposedFileCalls&) = delete;
    InterposedFileCalls& operator=(const InterposedFileCalls&) = delete;
};

} // namespace fixture
