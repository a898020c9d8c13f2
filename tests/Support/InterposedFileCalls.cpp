#include "Support/InterposedFileCalls.hpp"

#include "Platform/FolderEntries.hpp"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fixture {

namespace {

// A folder's listing as the scope's listing hook gave it at its last reading from the start, and how much of it the
// readings handed out.
struct ServedListing {
    std::vector<ListedEntry> entries;
    std::size_t handedOut = 0;

    // Writes the next entries that fit into the buffer as the system would; 0 once all are out.
    long handOut(char* buffer, std::size_t size) {
        std::size_t filled = 0;
        for (; handedOut < entries.size(); ++handedOut) {
            const auto& entry = entries[handedOut];
            auto length = (offsetof(dirent64, d_name) + entry.name.size() + 1 + 7) & ~std::size_t{7};
            if (filled + length > size) {
                break;
            }
            auto* record = reinterpret_cast<dirent64*>(buffer + filled);
            record->d_ino = entry.inode;
            record->d_off = static_cast<off64_t>(handedOut + 1);
            record->d_reclen = static_cast<unsigned short>(length);
            record->d_type = entry.type;
            std::memcpy(buffer + filled + offsetof(dirent64, d_name), entry.name.c_str(), entry.name.size() + 1);
            filled += length;
        }
        if (filled == 0 && handedOut < entries.size()) {
            errno = EINVAL;
            return -1;
        }
        return static_cast<long>(filled);
    }
};

struct Scope {
    FileCallHooks hooks;
    // By folder, the listings the hook gave: a descriptor number closed and opened again for another folder is never
    // served the listing of the one it was before.
    std::map<FolderIdentity, ServedListing> listings = {};
};

std::atomic<Scope*> activeScope{nullptr};
thread_local bool isInHook = false;

// The hooks of the scope, unless a hook is running on this thread already.
Scope* scopeToRun() {
    return isInHook ? nullptr : activeScope.load();
}

FileCallHooks* hooksToRun() {
    auto* scope = scopeToRun();
    return scope == nullptr ? nullptr : &scope->hooks;
}

class RunningHook {
public:
    RunningHook() { isInHook = true; }
    ~RunningHook() { isInHook = false; }
    RunningHook(const RunningHook&) = delete;
    RunningHook& operator=(const RunningHook&) = delete;
};

// Every entry the system lists in the open folder from its start, "." and ".." left out; false where reading failed.
bool readWholeListing(int folder, std::vector<ListedEntry>& entries) {
    if (::lseek(folder, 0, SEEK_SET) != 0) {
        return false;
    }
    alignas(dirent64) char buffer[32 * 1024];
    for (;;) {
        auto count = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
        if (count <= 0) {
            return count == 0;
        }
        std::size_t offset = 0;
        while (const auto* entry = platform::fs::nextListedEntry({buffer, static_cast<std::size_t>(count)}, offset)) {
            entries.push_back({entry->d_name, entry->d_type, entry->d_ino});
        }
    }
}

// A reading of the folder with the scope's listing hook: one from the folder's start takes the system's listing
// anew and hands out what the hook makes of it; one that goes on hands out the rest of that.
long readThroughListing(Scope& scope, int folder, char* buffer, std::size_t size) {
    auto position = ::lseek(folder, 0, SEEK_CUR);
    if (position < 0) {
        return -1;
    }
    auto identity = identityOf(folder);
    if (position != 0 && !scope.listings.contains(identity)) {
        return ::syscall(SYS_getdents64, folder, buffer, size);
    }
    auto& served = scope.listings[identity];
    if (position == 0) {
        std::vector<ListedEntry> entries;
        if (!readWholeListing(folder, entries)) {
            return -1;
        }
        served = {scope.hooks.listing(folder, std::move(entries))};
    }
    return served.handOut(buffer, size);
}

} // namespace

FolderIdentity identityOf(int folder) {
    struct stat status {};
    ::fstat(folder, &status);
    return {status.st_dev, status.st_ino};
}

InterposedFileCalls::InterposedFileCalls(FileCallHooks hooks) {
    activeScope.store(new Scope{std::move(hooks)});
}

InterposedFileCalls::~InterposedFileCalls() {
    delete activeScope.exchange(nullptr);
}

} // namespace fixture

extern "C" int openat(int folder, const char* name, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (auto* hooks = fixture::hooksToRun(); hooks != nullptr && hooks->beforeOpening) {
        fixture::RunningHook running;
        int savedError = errno;
        hooks->beforeOpening(folder, name);
        errno = savedError;
    }
    if (auto* hooks = fixture::hooksToRun(); hooks != nullptr && hooks->refusingOpening) {
        fixture::RunningHook running;
        if (int error = hooks->refusingOpening(folder, name); error != 0) {
            errno = error;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_openat, folder, name, flags, mode));
}

extern "C" int unlinkat(int folder, const char* name, int flags) {
    if (auto* hooks = fixture::hooksToRun(); hooks != nullptr && hooks->refusingRemoval) {
        fixture::RunningHook running;
        if (int error = hooks->refusingRemoval(folder, name, flags); error != 0) {
            errno = error;
            return -1;
        }
    }
    if (auto* hooks = fixture::hooksToRun(); hooks != nullptr && hooks->pretendingRemoval) {
        fixture::RunningHook running;
        if (hooks->pretendingRemoval(folder, name, flags)) {
            return 0;
        }
    }
    return static_cast<int>(::syscall(SYS_unlinkat, folder, name, flags));
}

extern "C" ssize_t getdents64(int folder, void* buffer, size_t size) {
    ssize_t count = 0;
    if (auto* scope = fixture::scopeToRun(); scope != nullptr && scope->hooks.listing) {
        fixture::RunningHook running;
        count = fixture::readThroughListing(*scope, folder, static_cast<char*>(buffer), size);
    } else {
        count = static_cast<ssize_t>(::syscall(SYS_getdents64, folder, buffer, size));
    }
    if (auto* hooks = fixture::hooksToRun(); hooks != nullptr && hooks->handingBackRead && count > 0) {
        fixture::RunningHook running;
        count = hooks->handingBackRead(static_cast<char*>(buffer), count);
    }
    return count;
}
