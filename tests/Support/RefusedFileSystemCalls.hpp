#pragma once

// Has the file system refuse, for one scope, what network, FUSE and shared-folder file systems refuse: renameat2's
// flags (EINVAL), and hard links (EPERM); or has another process get in a move's way. The platform's moves ask the
// system through replaceable functions, which these scopes replace. One of each at a time.

#include "Platform/FileSystem.hpp"
#include "Support/ReplacedSeam.hpp"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <linux/fs.h>

namespace fixture {

class RefusedRenameFlags {
public:
    RefusedRenameFlags() : seam_(platform::fs::flaggedRenaming, refusing()) {}

    // The renames refused so far, which tells that the moves went the other way.
    int refused() const { return refusals().load(); }

private:
    static std::atomic<int>& refusals() {
        static std::atomic<int> count{0};
        return count;
    }
    // The refusal, its count set up before the seam takes it.
    static platform::fs::FlaggedRenaming refusing() {
        refusals().store(0);
        return refuse;
    }
    static int refuse(const char*, const char*, unsigned int) {
        ++refusals();
        errno = EINVAL;
        return -1;
    }

    ReplacedSeam<platform::fs::FlaggedRenaming> seam_;
};

class RefusedHardLinks {
public:
    RefusedHardLinks() : seam_(platform::fs::hardLinking, refuse) {}

private:
    static int refuse(const char*, const char*) {
        errno = EPERM;
        return -1;
    }

    ReplacedSeam<platform::fs::HardLinking> seam_;
};

// Has another process put a file at a move's target just before the move, for the moves that `meets` picks, on a
// file system that refuses swaps (so a replacement moves the earlier entry aside and then moves in).
class EntryPutFirst {
public:
    using Meeting = std::function<bool(const std::filesystem::path& source, const std::filesystem::path& target)>;

    explicit EntryPutFirst(Meeting meets) : seam_(platform::fs::flaggedRenaming, meetingWith(std::move(meets))) {}
    ~EntryPutFirst() { meeting() = nullptr; }

private:
    static Meeting& meeting() {
        static Meeting instance;
        return instance;
    }
    static platform::fs::FlaggedRenaming& underlying() {
        static platform::fs::FlaggedRenaming instance = nullptr;
        return instance;
    }
    // The renaming that meets the moves, set up before the seam takes it; it hands each rename on to what the seam
    // held.
    static platform::fs::FlaggedRenaming meetingWith(Meeting meets) {
        meeting() = std::move(meets);
        underlying() = platform::fs::flaggedRenaming.load();
        return rename;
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

    ReplacedSeam<platform::fs::FlaggedRenaming> seam_;
};

} // namespace fixture
