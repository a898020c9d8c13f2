#include "Platform/QuietRemoval.hpp"

#include "Platform/FileDescriptor.hpp"
#include "Platform/FolderEntries.hpp"
#include "Platform/OpenFileShortage.hpp"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::fs {

namespace {

// How the removal knows a folder again when it comes back up to it.
struct FolderIdentity {
    dev_t device;
    ino_t inode;

    bool operator==(const FolderIdentity&) const = default;
};

std::optional<FolderIdentity> identityOf(int folder) {
    struct stat status {};
    if (::fstat(folder, &status) != 0) {
        return std::nullopt;
    }
    return FolderIdentity{status.st_dev, status.st_ino};
}

// What became of an entry: removed, found gone already (another process removed it), left, or a folder that holds
// entries, to be emptied first.
enum class Outcome { removed, gone, kept, toEmpty };

// The outcome of a call that removes an entry, where it returned the result; none where it failed otherwise.
std::optional<Outcome> removal(int result) {
    if (result == 0) {
        return Outcome::removed;
    }
    if (errno == ENOENT) {
        return Outcome::gone;
    }
    return std::nullopt;
}

// Removes an entry that is no folder; a link goes as a link.
Outcome unlinkEntry(int folder, const char* name) {
    return removal(::unlinkat(folder, name, 0)).value_or(Outcome::kept);
}

// Removes the entry where it is no folder, or an empty one; any other folder is to be emptied first. The type is the
// one the listing gave (DT_UNKNOWN where it gave none), and the entry may have become another kind of entry since.
Outcome removeUnlessFull(int folder, const char* name, unsigned char type) {
    if (type != DT_DIR && type != DT_UNKNOWN) {
        if (auto outcome = removal(::unlinkat(folder, name, 0))) {
            return *outcome;
        }
        if (errno != EISDIR) {
            return Outcome::kept;
        }
    }
    if (auto outcome = removal(::unlinkat(folder, name, AT_REMOVEDIR))) {
        return *outcome;
    }
    return errno == ENOTDIR ? unlinkEntry(folder, name) : Outcome::toEmpty;
}

// A folder the removal has opened, and how it knows it again.
struct OpenFolder {
    FileDescriptor descriptor;
    FolderIdentity identity;
};

// Opens a folder of the open folder without following a link at its name. An entry that turns out to be no folder is
// removed as what it is; a folder that cannot be opened or told apart, or whose ".." cannot be looked up, so that the
// removal could not come back up from it, is left.
std::optional<OpenFolder> openToEmpty(int folder, const char* name, Outcome& outcome) {
    outcome = Outcome::kept;
    FileDescriptor opened(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.isOpen()) {
        if (errno == ELOOP || errno == ENOTDIR || errno == ENOENT) {
            outcome = unlinkEntry(folder, name);
        }
        return std::nullopt;
    }
    auto identity = identityOf(opened.get());
    if (!identity || ::faccessat(opened.get(), "..", F_OK, AT_EACCESS) != 0) {
        return std::nullopt;
    }
    return OpenFolder{std::move(opened), *identity};
}

// Empties a folder and removes it, one level at a time (no recursion: it also runs on the signal thread's small
// stack). Each level is a folder on the way down from the one holding the folder to remove: its identity, how many of
// its entries were left, and the name of the folder below it that the removal went into last.
class TreeRemoval {
public:
    TreeRemoval(FolderIdentity holder, const char* name, OpenFolder folder) : folder_(std::move(folder.descriptor)) {
        levels_.push_back({holder, 0, name});
        levels_.push_back({folder.identity, 0, {}});
    }

    void run() {
        while (levels_.size() > 1) {
            if (removeEntriesUntilOneToEmpty()) {
                goDown();
            } else if (!goBackUp()) {
                return;
            }
        }
    }

private:
    struct Level {
        FolderIdentity identity;
        std::size_t kept;
        std::string entered;
    };

    // Removes the entries of the folder as they are read, passing over as many as were left there before, until one is
    // a folder to empty: true with its name as the level's entered folder. Where a reading removed anything, the folder
    // is read again, for the entries a file system may pass over while entries before them go; an entry found gone
    // already asks for no second reading, so that one a file system lists but cannot find never keeps it reading.
    bool removeEntriesUntilOneToEmpty() {
        auto& level = levels_.back();
        bool removedAny = true;
        while (removedAny) {
            removedAny = false;
            FolderEntries entries(folder_.get());
            for (auto toPassOver = level.kept; const auto* entry = entries.next();) {
                if (toPassOver > 0) {
                    --toPassOver;
                    continue;
                }
                switch (removeUnlessFull(folder_.get(), entry->d_name, entry->d_type)) {
                case Outcome::removed:
                    removedAny = true;
                    break;
                case Outcome::gone:
                    break;
                case Outcome::kept:
                    ++level.kept;
                    break;
                case Outcome::toEmpty:
                    level.entered = entry->d_name;
                    return true;
                }
            }
        }
        return false;
    }

    // Goes into the level's entered folder, giving up the folder that holds it.
    void goDown() {
        auto& level = levels_.back();
        Outcome outcome;
        auto below = openToEmpty(folder_.get(), level.entered.c_str(), outcome);
        if (!below) {
            level.kept += outcome == Outcome::kept;
            return;
        }
        levels_.push_back({below->identity, 0, {}});
        folder_ = std::move(below->descriptor);
    }

    // Goes back up to the folder the removal came down from and removes the folder it leaves, or the entry found in
    // its place; false, where ".." is not the folder it came down from (the folder it leaves was moved meanwhile), or
    // cannot be opened.
    bool goBackUp() {
        FileDescriptor above(::openat(folder_.get(), "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        auto& aboveLevel = levels_[levels_.size() - 2];
        if (!above.isOpen() || identityOf(above.get()) != aboveLevel.identity) {
            return false;
        }
        folder_ = std::move(above);
        levels_.pop_back();
        auto outcome = removeUnlessFull(folder_.get(), aboveLevel.entered.c_str(), DT_DIR);
        aboveLevel.kept += outcome == Outcome::kept || outcome == Outcome::toEmpty;
        return true;
    }

    FileDescriptor folder_;
    std::vector<Level> levels_;
};

// Removes the entry of the open folder where it is no folder or an empty one; otherwise opens it and returns the
// removal that empties and removes it, which needs no descriptor of the folder holding it.
std::optional<TreeRemoval> startRemoving(int holder, const char* name) {
    if (removeUnlessFull(holder, name, DT_UNKNOWN) != Outcome::toEmpty) {
        return std::nullopt;
    }
    Outcome outcome;
    auto folder = openToEmpty(holder, name, outcome);
    auto holderIdentity = identityOf(holder);
    if (!folder || !holderIdentity) {
        return std::nullopt;
    }
    return TreeRemoval(*holderIdentity, name, std::move(*folder));
}

// A path ending in "." or ".." names no entry of a folder that could be removed from it.
bool namesAnEntry(const std::filesystem::path& name) {
    return !name.empty() && name != "." && name != "..";
}

} // namespace

void removeItemQuietly(const std::filesystem::path& path) noexcept {
    try {
        // "a/b/" names the folder "a/b".
        auto named = path.has_filename() ? path : path.parent_path();
        if (!namesAnEntry(named.filename())) {
            return;
        }
        auto holderPath = named.has_parent_path() ? named.parent_path() : std::filesystem::path(".");
        FileDescriptor holder(::open(holderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!holder.isOpen()) {
            // With no descriptor left, a file, a link or an empty folder can still go by its path.
            if (OpenFileShortage::isShortage(errno)) {
                removeUnlessFull(AT_FDCWD, named.c_str(), DT_UNKNOWN);
            }
            return;
        }
        auto name = named.filename();
        auto treeRemoval = startRemoving(holder.get(), name.c_str());
        holder.reset();
        if (treeRemoval) {
            treeRemoval->run();
        }
    } catch (const std::bad_alloc&) {
    }
}

void removeItemQuietly(int folder, const char* name) noexcept {
    try {
        if (auto treeRemoval = startRemoving(folder, name)) {
            treeRemoval->run();
        }
    } catch (const std::bad_alloc&) {
    }
}

} // namespace platform::fs
