#include "QuarvelTool/Extensions/FileManager.hpp"

#include "QuarvelTool/Constant.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileDescriptor.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/FolderEntries.hpp"
#include "Platform/OpenFileShortage.hpp"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quarveltool {

namespace {

// A folder on the walk's way down: its open descriptor, where its reading is taken up when the walk comes back up to
// it (past the entry the walk went into), and the length of its path relative to the listed folder.
struct WalkLevel {
    platform::FileDescriptor folder;
    off_t resumeAt = 0;
    std::size_t pathLength = 0;
};

// An entry as the walk lists it: its path relative to the listed folder, its name, and whether it is a folder itself
// (a link to one is not).
struct ListedEntry {
    std::string_view relativePath;
    std::string_view name;
    bool isFolder;
};

// Whether the entry of the open folder is a folder, as its listing tells or, where it does not, as the entry itself
// tells without following a link.
bool isFolderEntry(int folder, const dirent64& entry) {
    if (entry.d_type != DT_UNKNOWN) {
        return entry.d_type == DT_DIR;
    }
    struct stat status {};
    return ::fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

// Lists every path below a folder, relative to it, in the order of a recursive listing: each entry, then what is below
// it, each folder's entries in the order the system lists them. It goes down one level at a time, without recursion,
// since folders nest without bound. It holds the path of where it is, and for each folder on its way down the open
// descriptor and where its reading stopped, reading only the folder it is in: its memory grows with the depth alone.
// Each folder below is opened through the one holding it without following a link, so that links to folders are
// listed but not entered and no length of path limits the walk. A folder below that cannot be opened or read is listed
// without what it holds, so one unreadable corner hides nothing else, and the excluded folder, if any, is passed over
// with everything below it. A shortage of descriptors hides nothing: it fails the listing.
class FolderWalk {
public:
    FolderWalk(const std::filesystem::path& directory, const std::filesystem::path& excludedFolder)
        : directory_(directory), excludedFolder_(excludedFolder), excludedName_(excludedFolder.filename().native()) {}

    // Hands every entry to the visit in turn; fails with a FileError when the folder itself cannot be listed.
    void run(const std::function<void(const ListedEntry&)>& visit) {
        openTop();
        while (!levels_.empty()) {
            if (const auto* entry = entries_->next()) {
                list(*entry, visit);
            } else {
                leaveFolder();
            }
        }
    }

private:
    // The description of a folder's listing that a shortage of descriptors names.
    std::string listingDescription() const {
        return "Listing the folder \u201C" + (directory_ / std::filesystem::path(relativePath_)).string() + "\u201D";
    }

    // The folder itself cannot be listed: a FileError naming it.
    [[noreturn]] void failListingTop(int errorNumber) const {
        platform::fs::failFileOperation("Listing the folder", directory_, errorNumber,
                                        platform::FileError::Code::readFailed);
    }

    // Opens the folder itself, following a link at its path, as where the walk starts.
    void openTop() {
        platform::FileDescriptor folder(::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder.isOpen()) {
            int error = errno;
            platform::OpenFileShortage::throwIfShortage(error, listingDescription());
            failListingTop(error);
        }
        enter(std::move(folder));
    }

    // Makes the open folder, at the path where the walk is, the one it reads.
    void enter(platform::FileDescriptor folder) {
        levels_.push_back({std::move(folder), 0, relativePath_.size()});
        entries_.emplace(levels_.back().folder.get());
    }

    // Takes the entry's path as where the walk is, hands the entry to the visit and goes into it where it is a folder,
    // unless it is the excluded folder. Going into it replaces the reading that handed the entry and may move the
    // levels: what it needs of both is taken first.
    void list(const dirent64& entry, const std::function<void(const ListedEntry&)>& visit) {
        hasListedAny_ = true;
        std::string_view name(entry.d_name);
        int folder = levels_.back().folder.get();
        relativePath_.resize(levels_.back().pathLength);
        if (!relativePath_.empty()) {
            relativePath_ += '/';
        }
        relativePath_ += name;
        if (isExcluded(name)) {
            return;
        }
        bool isFolder = isFolderEntry(folder, entry);
        visit({relativePath_, name, isFolder});
        if (!isFolder) {
            return;
        }
        levels_.back().resumeAt = entry.d_off;
        if (auto below = openFolderBelow(folder, entry.d_name); below.isOpen()) {
            enter(std::move(below));
        }
    }

    // Whether the entry where the walk is, of the name, is the excluded folder.
    bool isExcluded(std::string_view name) const {
        return name == excludedName_ && directory_ / std::filesystem::path(relativePath_) == excludedFolder_;
    }

    // Opens the folder of the open folder without following a link at its name; none where it cannot be opened, as
    // for want of the right to list it.
    platform::FileDescriptor openFolderBelow(int holder, const char* name) const {
        platform::FileDescriptor below(::openat(holder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!below.isOpen()) {
            int error = errno;
            platform::OpenFileShortage::throwIfShortage(error, listingDescription());
        }
        return below;
    }

    // Goes back up from the folder whose listing ended, taking up the reading of the folder holding it past the entry
    // it went into; a folder whose reading cannot be taken up ends there as well. Where the listed folder's own first
    // reading failed, the folder cannot be listed.
    void leaveFolder() {
        if (levels_.size() == 1 && !hasListedAny_ && entries_->error() != 0) {
            failListingTop(entries_->error());
        }
        entries_.reset();
        levels_.pop_back();
        while (!levels_.empty() && ::lseek(levels_.back().folder.get(), levels_.back().resumeAt, SEEK_SET) < 0) {
            levels_.pop_back();
        }
        if (!levels_.empty()) {
            entries_.emplace(levels_.back().folder.get(), platform::fs::FolderEntries::From::whereReadingStopped);
        }
    }

    std::filesystem::path directory_;
    std::filesystem::path excludedFolder_;
    std::string excludedName_;
    std::vector<WalkLevel> levels_;
    // The path of the entry listed last, relative to the listed folder.
    std::string relativePath_;
    bool hasListedAny_ = false;
    // The reading of the folder the walk is in; one at a time.
    std::optional<platform::fs::FolderEntries> entries_;
};

// Whether something is at the path and it is no folder, links followed: one look at it.
bool isThereAndNoFolder(const std::filesystem::path& path) {
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool isDotComponent(const std::filesystem::path& component) {
    return component == "." || component == "..";
}

// The path up to its last "." or ".." component, that one included; empty when it has none.
std::filesystem::path throughLastDotComponent(const std::filesystem::path& path) {
    std::filesystem::path prefix;
    std::filesystem::path throughLastDot;
    for (const auto& component : path) {
        prefix /= component;
        if (isDotComponent(component)) {
            throughLastDot = prefix;
        }
    }
    return throughLastDot;
}

// A path that names no place fails as a missing file, naming the file a missing folder would fail at.
[[noreturn]] void failResolving(const std::filesystem::path& path, const std::filesystem::path& firstFileInFolder,
                                const std::string& reason) {
    auto named = firstFileInFolder.empty() ? path : path / firstFileInFolder;
    throw platform::FileError(platform::FileError::Code::noSuchFile,
                              "Resolving the path \u201C" + path.string() + "\u201D failed: " + reason, named.string());
}

} // namespace

void FileManager::replaceItem(const std::filesystem::path& source, const std::filesystem::path& destination) {
    if (platform::fs::isOccupied(destination)) {
        platform::fs::removeItem(destination);
    } else if (destination.has_parent_path()) {
        platform::fs::createDirectories(destination.parent_path());
    }
    platform::fs::copyItem(source, destination);
}

std::vector<std::filesystem::path> FileManager::subpathsOfDirectory(const std::filesystem::path& directory,
                                                                    std::string_view lastPathComponent) {
    std::vector<std::filesystem::path> matches;
    FolderWalk(directory, {}).run([&matches, lastPathComponent](const ListedEntry& entry) {
        if (entry.name == lastPathComponent) {
            matches.emplace_back(entry.relativePath);
        }
    });
    return matches;
}

std::vector<std::filesystem::path> FileManager::paths(const std::filesystem::path& directory,
                                                      const std::filesystem::path& excludedFolder) {
    std::vector<std::filesystem::path> files;
    try {
        FolderWalk(directory, excludedFolder).run([&files, &directory](const ListedEntry& entry) {
            // A folder, a link to one aside, is no file by the rule below.
            if (entry.isFolder) {
                return;
            }
            auto path = directory / std::filesystem::path(entry.relativePath);
            if (isThereAndNoFolder(path)) {
                files.push_back(std::move(path));
            }
        });
    } catch (const platform::FileError&) {
        files.clear();
    }
    if (files.empty()) {
        throw platform::Error(std::string(Constant::fileManagerErrorDomain), -2,
                              "No files in directory " + directory.string());
    }
    return files;
}

std::filesystem::path FileManager::absolutePath(const std::filesystem::path& path,
                                                const std::filesystem::path& firstFileInFolder) {
    if (path.empty()) {
        failResolving(path, firstFileInFolder, "the path is empty");
    }
    std::error_code error;
    auto absolutePath = std::filesystem::absolute(path, error);
    if (error) {
        failResolving(path, firstFileInFolder, "the current folder cannot be found (" + error.message() + ")");
    }
    // The system takes "." and ".." from the folder the path has reached, wherever a link led it, and refuses them
    // after a file or a missing folder. So they stay in the path for the system to resolve, never collapsed with the
    // text before them, and a path the system would refuse names no place. What follows the last of them is made
    // when missing, so only plain names are ever made, as a clean-up that walks up the path by its text expects.
    auto throughLastDot = throughLastDotComponent(absolutePath);
    if (!throughLastDot.empty() && !std::filesystem::is_directory(throughLastDot, error)) {
        failResolving(path, firstFileInFolder,
                      "the folder before a \u201C.\u201D or \u201C..\u201D cannot be entered (" + error.message() +
                          ")");
    }
    return absolutePath;
}

} // namespace quarveltool
