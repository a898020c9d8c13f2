#include "Platform/QuietRemoval.hpp"

#include "Platform/FileDescriptor.hpp"
#include "Platform/FolderEntries.hpp"
#include "Platform/OpenFileShortage.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform::fs {

namespace {

// How many times one visit of a folder reads it at most for its own sake, besides the readings after it lost its place
// in a reading. A reading that removed anything and leaves the folder still there is followed by another, for a file
// system that passes over entries while earlier ones go; a file system that reports removals it did not make never
// keeps the removal reading.
constexpr int readingsPerVisit = 3;

// The bytes the copies of stopped readings may take together. Past them, a folder whose reading stops to empty a
// folder it holds keeps no copy of what was still to come, and is read again from its start when the removal comes
// back up to it, as one whose descriptor was given back.
constexpr std::size_t copyBudget = std::size_t{1} << 20;

// How the removal knows a folder again when it comes back up to it through "..".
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

// Whether the entry is still there after the removal tried it: left, or a folder still holding entries.
bool isStillThere(Outcome outcome) {
    return outcome == Outcome::kept || outcome == Outcome::toEmpty;
}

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

// Whether the system refused a call for want of permission.
bool isRefusal(int error) {
    return error == EACCES || error == EPERM;
}

// The kind and mode of what is at the name of the open folder, a link as a link; none where nothing is there.
std::optional<mode_t> modeAt(int folder, const char* name) {
    struct stat status {};
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    return status.st_mode;
}

// Removes the entry unless it is a folder, which is to be emptied first. The type is the one the listing gave
// (DT_UNKNOWN where it gave none), and the entry may have become another kind of entry since. The system refuses to
// remove an entry from a folder its user may not write in before it looks at what the entry is: an entry of unknown
// type it refuses is looked at, and emptied where it is a folder.
Outcome removeUnlessFolder(int folder, const char* name, unsigned char type) {
    if (type == DT_DIR) {
        return Outcome::toEmpty;
    }
    if (auto outcome = removal(::unlinkat(folder, name, 0))) {
        return *outcome;
    }
    bool isFolderToEmpty =
        errno == EISDIR || (type == DT_UNKNOWN && isRefusal(errno) && S_ISDIR(modeAt(folder, name).value_or(0)));
    return isFolderToEmpty ? Outcome::toEmpty : Outcome::kept;
}

// Removes the folder at the name, or the entry found in its place, as what it is; a folder that still holds entries
// is to be emptied (again). A folder the system reports removed is looked at: one still there, on a file system that
// reports removals it did not make, is taken for one left, so that no later reading enters it again.
Outcome removeFolder(int folder, const char* name) {
    if (auto outcome = removal(::unlinkat(folder, name, AT_REMOVEDIR))) {
        return outcome == Outcome::removed && modeAt(folder, name) ? Outcome::kept : *outcome;
    }
    if (errno == ENOTDIR) {
        return unlinkEntry(folder, name);
    }
    return errno == ENOTEMPTY || errno == EEXIST ? Outcome::toEmpty : Outcome::kept;
}

// What becomes of a folder of the open folder that could not be opened, by why: found gone, removed as what was found
// in its place (a link, a file), or removed where it is empty, which needs no right to list or enter it, nor a
// descriptor.
Outcome removeUnopenedFolder(int folder, const char* name, int error) {
    if (error == ENOENT) {
        return Outcome::gone;
    }
    if (error == ELOOP || error == ENOTDIR) {
        return unlinkEntry(folder, name);
    }
    return removeFolder(folder, name);
}

// What is left of the bytes the copies of stopped readings may take together.
class CopyBudget {
public:
    bool hasRoomFor(std::size_t size) const { return size <= left_; }
    void take(std::size_t size) { left_ -= size; }
    void giveBack(std::size_t size) { left_ += size; }

private:
    std::size_t left_ = copyBudget;
};

// Entries a reading handed back that the removal has not come to yet, kept while it empties a folder listed before
// them, so that it takes the folder's reading up where it stopped. The copy is as large as those entries, taken from
// the budget, and given back once they are handed out, when it is released, or when it is destroyed; a move hands the
// copy and its share of the budget on and leaves the source empty, so that each share is given back once.
class EntriesToCome {
public:
    EntriesToCome() = default;
    EntriesToCome(EntriesToCome&& other) noexcept
        : words_(std::move(other.words_)), size_(std::exchange(other.size_, 0)),
          offset_(std::exchange(other.offset_, 0)), budget_(std::exchange(other.budget_, nullptr)) {}
    EntriesToCome& operator=(EntriesToCome&&) = delete;
    ~EntriesToCome() { release(); }

    // Keeps a copy of the entries where the budget has room for it; false where it has not.
    bool keep(std::span<const char> entries, CopyBudget& budget) {
        release();
        if (entries.empty()) {
            return true;
        }
        if (!budget.hasRoomFor(entries.size())) {
            return false;
        }
        words_ = std::make_unique_for_overwrite<Word[]>((entries.size() + sizeof(Word) - 1) / sizeof(Word));
        std::memcpy(words_.get(), entries.data(), entries.size());
        size_ = entries.size();
        budget.take(size_);
        budget_ = &budget;
        return true;
    }
    const dirent64* next() {
        if (const auto* entry = nextListedEntry({reinterpret_cast<const char*>(words_.get()), size_}, offset_)) {
            return entry;
        }
        release();
        return nullptr;
    }
    void release() {
        if (budget_ != nullptr) {
            budget_->giveBack(size_);
        }
        words_.reset();
        size_ = offset_ = 0;
        budget_ = nullptr;
    }

private:
    // A listing's entries are aligned as their 64-bit inode numbers.
    using Word = std::uint64_t;

    std::unique_ptr<Word[]> words_;
    std::size_t size_ = 0;
    std::size_t offset_ = 0;
    CopyBudget* budget_ = nullptr;
};

// Names looked up by the view of a listed entry's name, with no copy of it.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using Names = std::unordered_set<std::string, NameHash, std::equal_to<>>;

// A folder on the removal's way down, from the one holding what it removes to the one it empties.
struct Level {
    // The folder's descriptor where the removal opened it; none once it gave it back for want of descriptors.
    FileDescriptor owned;
    // The caller's folder, which stays the caller's.
    int borrowed = -1;
    // Taken when the descriptor is given back, to know the folder again through "..".
    std::optional<FolderIdentity> identity;
    // The entries of the folder left in this visit. Every reading passes over them, whatever order the folder lists
    // its entries in and however many times it lists one: this is how a visit measures its progress.
    Names left;
    // The folder below it that the removal went into last.
    std::string entered;
    // Held only with the descriptor, and only where the budget had room for it.
    EntriesToCome toCome;
    // The place of the last reading was lost (the descriptor given back, or no room for a copy of what was still to
    // come): the next reading starts at the folder's start.
    bool readsFromStart = false;
    int readings = 1;
    // Something was removed from the folder in its current reading, or since the last attempt to remove the folder.
    bool removedInReading = false;
    // What became of the folder where the removal already tried to remove it from the one holding it.
    std::optional<Outcome> outcome;

    static Level owning(FileDescriptor folder) {
        Level level;
        level.owned = std::move(folder);
        return level;
    }
    static Level borrowing(int folder) {
        Level level;
        level.borrowed = folder;
        return level;
    }

    // The descriptor the removal works through; -1 once given back.
    int descriptor() const { return owned.isOpen() ? owned.get() : borrowed; }

    bool hasLeft(std::string_view name) const { return !left.empty() && left.contains(name); }

    // Whether what the last attempt to remove the folder found stands for its answer: the folder removed or gone, or
    // its removal refused (or failed otherwise), with nothing removed from the folder since, so that the system would
    // answer the same again. A "not empty" answer never stands: the entry may have been one another process made and
    // removed since.
    bool lastAttemptStands() const { return outcome && outcome != Outcome::toEmpty && !removedInReading; }

    void count(Outcome entryOutcome, const char* name) {
        removedInReading = removedInReading || entryOutcome == Outcome::removed;
        if (isStillThere(entryOutcome)) {
            left.emplace(name);
        }
    }

    void giveBack() {
        identity = identityOf(owned.get());
        owned.reset();
        toCome.release();
        readsFromStart = true;
    }
};
// The header says what the removal keeps a level.
static_assert(sizeof(Level) < 180);

// Empties a folder and removes it, one level at a time (no recursion: it also runs on the signal thread's small
// stack). Each folder on the way down is held open while descriptors allow, and its reading taken up where it stopped
// when the removal comes back up to it, from a copy of what that reading still had to hand out where the budget has
// room for one. Where no descriptor is left to open a folder, the removal gives back those of the folders above the
// one it empties; coming back up to one of those, it opens ".." of the folder it leaves and goes on only where that is
// the folder it came down from. A folder that lost its place in a reading so is read from its start again, passing
// over the entries it left in this visit, by their names, the folder it came up from included where that one stayed.
class TreeRemoval {
public:
    TreeRemoval(Level holder, const char* name) {
        holder.entered = name;
        levels_.push_back(std::move(holder));
    }

    void run() {
        goDown();
        while (levels_.size() > 1) {
            if (removeEntriesUntilOneToEmpty()) {
                goDown();
            } else if (!goBackUp()) {
                return;
            }
        }
    }

private:
    // Removes the entries of the folder as they are read, until one is a folder to empty: true with its name as the
    // level's entered folder.
    bool removeEntriesUntilOneToEmpty() {
        auto& level = levels_.back();
        do {
            while (const auto* entry = level.toCome.next()) {
                if (removeUnlessToEnter(level, *entry)) {
                    return true;
                }
            }
            auto from = std::exchange(level.readsFromStart, false) ? FolderEntries::From::start
                                                                   : FolderEntries::From::whereReadingStopped;
            FolderEntries entries(level.descriptor(), from);
            while (const auto* entry = entries.next()) {
                if (removeUnlessToEnter(level, *entry)) {
                    level.readsFromStart = !level.toCome.keep(entries.unhandled(), budget_);
                    return true;
                }
            }
        } while (readsAgain(level));
        return false;
    }

    // Removes the entry unless it is one left in this visit, or a folder to empty first: true for that one.
    static bool removeUnlessToEnter(Level& level, const dirent64& entry) {
        if (level.hasLeft(entry.d_name)) {
            return false;
        }
        auto outcome = removeUnlessFolder(level.descriptor(), entry.d_name, entry.d_type);
        if (outcome == Outcome::toEmpty) {
            level.entered = entry.d_name;
            return true;
        }
        level.count(outcome, entry.d_name);
        return false;
    }

    // At the end of a reading that removed anything, the folder is removed from the one holding it, reopened where its
    // descriptor was given back, and read again from its start where it is still there: it may still hold entries,
    // whether the system said so or refused to remove it before it looked. A refusal stands for as long as nothing is
    // removed from the folder after it; a "not empty" answer is asked again as the visit ends.
    bool readsAgain(Level& level) {
        if (!level.removedInReading || level.readings == readingsPerVisit || !holdHolder()) {
            return false;
        }
        const auto& holder = levels_[levels_.size() - 2];
        level.outcome = removeFolder(holder.descriptor(), holder.entered.c_str());
        level.removedInReading = false;
        if (!isStillThere(*level.outcome)) {
            return false;
        }
        ++level.readings;
        level.readsFromStart = true;
        return true;
    }

    // Goes into the level's entered folder. One that cannot be opened is removed where it is empty (its user may not
    // read it, or no descriptor is left) or where it turned out to be no folder, and left otherwise.
    void goDown() {
        auto& level = levels_.back();
        auto below = openFolderBelow(level.descriptor(), level.entered.c_str());
        if (!below.isOpen()) {
            level.count(removeUnopenedFolder(level.descriptor(), level.entered.c_str(), errno), level.entered.c_str());
            return;
        }
        levels_.push_back(Level::owning(std::move(below)));
    }

    // Opens a folder of the open folder without following a link at its name, giving back the descriptors of the
    // folders above where none is left for it.
    FileDescriptor openFolderBelow(int folder, const char* name) {
        constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        FileDescriptor below(::openat(folder, name, flags));
        if (!below.isOpen() && OpenFileShortage::isShortage(errno)) {
            int error = errno;
            if (!giveBackDescriptors()) {
                errno = error;
                return below;
            }
            below = FileDescriptor(::openat(folder, name, flags));
        }
        return below;
    }

    // Gives back the descriptors the removal opened for the folders above the one it empties; false where it gave
    // back none. It keeps them where ".." of the folder it empties cannot be looked up, since it could not come back
    // up through it. The folders it holds are always those from some level down to the one it empties (a folder is
    // reopened only as the holder of the one it empties, and all above are given back at once), so it stops at the
    // first one given back already.
    bool giveBackDescriptors() {
        struct stat status {};
        if (::fstatat(levels_.back().descriptor(), "..", &status, AT_SYMLINK_NOFOLLOW) != 0) {
            return false;
        }
        bool gaveBack = false;
        for (auto index = levels_.size() - 1; index > 0 && levels_[index - 1].owned.isOpen(); --index) {
            levels_[index - 1].giveBack();
            gaveBack = true;
        }
        return gaveBack;
    }

    // Goes back up to the folder holding the one it empties, removes that one there, or the entry found in its place,
    // unless what the last attempt to remove it found still stands, and counts what became of it; false where it cannot
    // come back up to the very folder it came down from.
    bool goBackUp() {
        if (!holdHolder()) {
            return false;
        }
        auto& holder = levels_[levels_.size() - 2];
        auto outcome = levels_.back().lastAttemptStands() ? levels_.back().outcome : std::nullopt;
        levels_.pop_back();
        holder.count(outcome ? *outcome : removeFolder(holder.descriptor(), holder.entered.c_str()),
                     holder.entered.c_str());
        return true;
    }

    // Holds the folder holding the one it empties, reopening it where its descriptor was given back; false where it
    // cannot.
    bool holdHolder() {
        auto& holder = levels_[levels_.size() - 2];
        return holder.descriptor() >= 0 || reopen(holder, levels_.back().descriptor(), levels_.size() == 2);
    }

    // Opens ".." of the folder below as the holder, where it is the folder the removal came down from: not where the
    // folder below was moved meanwhile, or ".." cannot be opened. The folder holding what the removal removes is
    // opened only to work through, which needs no permission to read it.
    static bool reopen(Level& holder, int below, bool holdsWhatIsRemoved) {
        int access = holdsWhatIsRemoved ? O_PATH : O_RDONLY;
        FileDescriptor above(::openat(below, "..", access | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!above.isOpen() || !holder.identity || identityOf(above.get()) != holder.identity) {
            return false;
        }
        holder.owned = std::move(above);
        return true;
    }

    CopyBudget budget_;
    std::vector<Level> levels_;
};

// Removes the entry of the holder: at once where it is no folder, otherwise emptying it first.
void removeEntry(Level holder, const char* name) {
    if (removeUnlessFolder(holder.descriptor(), name, DT_UNKNOWN) != Outcome::toEmpty) {
        return;
    }
    TreeRemoval(std::move(holder), name).run();
}

// Removes a file, a link or an empty folder at the path.
void removeFileOrEmptyFolder(const char* path) {
    if (removeUnlessFolder(AT_FDCWD, path, DT_UNKNOWN) == Outcome::toEmpty) {
        removeFolder(AT_FDCWD, path);
    }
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
        // Removing an entry needs the right to write in its folder and to search it, not to list it.
        FileDescriptor holder(::open(holderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!holder.isOpen()) {
            // With no descriptor left, a file, a link or an empty folder can still go by its path.
            if (OpenFileShortage::isShortage(errno)) {
                removeFileOrEmptyFolder(named.c_str());
            }
            return;
        }
        removeEntry(Level::owning(std::move(holder)), named.filename().c_str());
    } catch (const std::bad_alloc&) {
    }
}

void removeItemQuietly(int folder, const char* name) noexcept {
    try {
        removeEntry(Level::borrowing(folder), name);
    } catch (const std::bad_alloc&) {
    }
}

} // namespace platform::fs
