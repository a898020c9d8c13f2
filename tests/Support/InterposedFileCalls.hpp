#pragma once

// A test program that links InterposedFileCalls.cpp has openat, unlinkat and getdents64 of its own, which the
// program's code and the C++ library call in place of the C library's; each hands the call on to the system. For one
// scope, a test may have something happen just before each call, as another process would have it happen (a folder
// swapped for a link as it is opened), have the system refuse the call, have a removal reported that was not made, as
// a file system with a stale listing would report it, have a reading of a folder hand back less than the system read,
// as a file system that passes over entries would, or hand its entries back in another order, or give a folder a
// listing of its own at each reading from its start. The C library's own calls pass by them, and calls made while a
// hook runs go straight to the system.

#include <dirent.h>
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace fixture {

// The device and inode of an open folder, which tell it from the others whatever descriptor it is read through.
using FolderIdentity = std::pair<dev_t, ino_t>;
FolderIdentity identityOf(int folder);

// An entry of a folder's listing, as a test may rearrange it.
struct ListedEntry {
    std::string name;
    unsigned char type;
    ino64_t inode;
};

struct FileCallHooks {
    // Runs before each openat, with the folder and the name the call opens there.
    std::function<void(int folder, const char* name)> beforeOpening = {};
    // Runs after beforeOpening; an error number other than 0 refuses the call with it.
    std::function<int(int folder, const char* name)> refusingOpening = {};
    // Runs before each unlinkat; an error number other than 0 refuses the call with it.
    std::function<int(int folder, const char* name, int flags)> refusingRemoval = {};
    // Runs before each unlinkat that is not refused; true reports the removal made without making it.
    std::function<bool(int folder, const char* name, int flags)> pretendingRemoval = {};
    // Runs at each reading of a folder from its start, with the folder and the entries the system lists there, in its
    // order, "." and ".." left out. What it returns is what that reading hands back, in that order, as a file system
    // that keeps a listing of its own would: in another order, an entry twice, entries left out, or entries removed
    // since. The readings that go on hand out the rest of the listing the folder (its device and inode) was given
    // last, through whichever descriptor.
    std::function<std::vector<ListedEntry>(int folder, std::vector<ListedEntry> entries)> listing = {};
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
