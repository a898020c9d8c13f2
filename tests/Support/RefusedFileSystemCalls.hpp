#pragma once

// Has the file system refuse, for one scope, what network, FUSE and shared-folder file systems refuse: renameat2's
// flags (EINVAL), and hard links (EPERM); or has another process get in a move's way. The platform's moves ask the
// system through replaceable functions, which these scopes replace. One of each at a time.

#include "Platform/FileSystem.hpp"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <linux/fs.h>

namespace fixture {

class RefusedRenameFlags {
public:
    RefusedRenameFlags() : previous_(platform::fs::flaggedRenaming.load()) {
        refusals().store(0);
        platform::fs::flaggedRenaming.store(refuse);
    }
    ~RefusedRenameFlags() { platform::fs::flaggedRenaming.store(previous_); }
    RefusedRenameFlags(const RefusedRenameFlags&) = delete;
    RefusedRenameFlags& operator=(const RefusedRenameFlags&) = delete;

    // The renames refused so far, which tells that the moves went the other way.
    int refused() const { return refusals().load(); }

private:
    static std::atomic<int>& refusals() {
        static std::atomic<int> count{0};
        return count;
    }
    static int refuse(const char*, const char*, unsigned int) {
        ++refusals();
        errno = EINVAL;
        return -1;
    }

    platform::fs::FlaggedRenaming previous_;
};

class RefusedHardLinks {
public:
    RefusedHardLinks() : previous_(platform::fs::hardLinking.load()) { platform::fs::hardLinking.store(refuse); }
    ~RefusedHardLinks() { platform::fs::hardLinking.store(previous_); }
    RefusedHardLinks(const RefusedHardLinks&) = delete;
    RefusedHardLinks& operator=(const RefusedHardLinks&) = delete;

private:
    static int refuse(const char*, const char*) {
        errno = EPERM;
        return -1;
    }

    platform::fs::HardLinking previous_;
};

// Has another process put a file at a move's target just before the move, for the moves that `meets` picks, on a
// file system that refuses swaps (so a replacement moves the earlier entry aside and then moves in).
class EntryPutFirst {
public:
    using Meeting = std::function<bool(const std::filesystem::path& source, const std::filesystem::path& target)>;

    explicit EntryPutFirst(Meeting meets) : previous_(platform::fs::flaggedRenaming.load()) {
        meeting() = std::move(meets);
        underlying() = previous_;
        platform::fs::flaggedRenaming.store(rename);
    }
    ~EntryPutFirst() {
        platform::fs::flaggedRenaming.store(previous_);
        meeting() = nullptr;
    }
    EntryPutFirst(const EntryPutFirst&) = delete;
    EntryPutFirst& operator=(const EntryPutFirst&) = delete;

private:
    static Meeting& meeting() {
        static Meeting instance;
        return instance;
    }
    static platform::fs::FlaggedRenaming& underlying() {
        static platform::fs::FlaggedRenaming instance = nullptr;
        return instance;
    }
    static int rename(const char* source, const char* target, unsigned int flags) {
        if ((flags & RENAME_EXCHANGE) != 0) {
            errno = EINVAL;
            return -1;
        }
        if (meeting()(source, target) && !platform::fs::isOccupied(target)) {
            platform::fs::writeFile(target, "put first");
        }
        return underlying()(source, target, flags);
    }

    platform::fs::FlaggedRenaming previous_;
};

} // namespace fixture
