#pragma once

#include "Platform/Error.hpp"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::fs {

// Whole-file read; a missing or unreadable file fails with a FileError naming the path.
std::string readFile(const std::filesystem::path& path);
// Writes the whole file, replacing it; fails with a FileError naming the path.
void writeFile(const std::filesystem::path& path, std::string_view contents);
bool exists(const std::filesystem::path& path);
// Whether anything is at the path, a link included whatever it points to.
bool isOccupied(const std::filesystem::path& path);
bool isDirectory(const std::filesystem::path& path);
// The entries of a folder, sorted by name; fails with a FileError naming the folder.
std::vector<std::filesystem::path> contentsOfDirectory(const std::filesystem::path& path);
// A folder that createDirectories could not make: code, message and path are those of the whole path; the entry of the
// path it failed at, the first folder it could not make or one that is no folder, and the system's error number tell
// why.
class FolderCreationError : public FileError {
public:
    FolderCreationError(const std::filesystem::path& path, std::filesystem::path entry, int errorNumber);

    const std::filesystem::path& entry() const { return entry_; }
    // ENOTDIR where the entry is no folder.
    int errorNumber() const { return errorNumber_; }

private:
    std::filesystem::path entry_;
    int errorNumber_;
};

// Makes the folder and the folders above it that are missing. Each folder made is its owner's to enter, list and
// change whatever the mask of modes, which takes rights from the group and others only. Fails with a
// FolderCreationError, or with an OpenFileShortage where no descriptor is left.
void createDirectories(const std::filesystem::path& path);
void removeItem(const std::filesystem::path& path);
// Moves without replacing: fails with a FileError when the target exists. The system is asked to rename unless the
// target exists (renameat2's RENAME_NOREPLACE); where the file system refuses that flag, as network and FUSE file
// systems do, a file gets its new name as a second link before it loses its old one, so that an entry at the target
// makes the link fail, and a folder, or a file where links are refused too, first takes the target with an empty
// placeholder of its own kind, which the rename then replaces. Only a placeholder is ever replaced, then: an entry
// that another process puts at the target while it waits there, having removed it, would be replaced in its stead.
// Meanwhile the target names a folder or file that is empty, or, for a file, the file has both names.
void moveItem(const std::filesystem::path& source, const std::filesystem::path& target);
// Swaps two existing entries (files, folders, links, each of any kind) in one step; false, with nothing changed, where
// that fails or the file system cannot swap entries (RENAME_EXCHANGE refused).
bool exchangeItems(const std::filesystem::path& first, const std::filesystem::path& second);

// A replacement that failed: setting the earlier entry aside, or putting the replacement in its place, after which the
// earlier entry was put back. Code, message and path are those of the move that failed.
class ReplacementError : public FileError {
public:
    enum class Step { settingAside, puttingInPlace };

    ReplacementError(Step step, const FileError& cause, std::optional<FileError> puttingBackFailure = std::nullopt);

    Step step() const { return step_; }
    // Why the earlier entry could not be put back after the replacement failed to move in; it then waits aside.
    const std::optional<FileError>& puttingBackFailure() const { return puttingBackFailure_; }

private:
    Step step_;
    std::optional<FileError> puttingBackFailure_;
};

// Puts the replacement at the path in place of the entry there, which goes to `aside`; without a replacement, only
// sets the entry aside. The path must hold an entry, and the replacement and aside must lie on its file system. Where
// the file system can swap entries, the replacement and the earlier entry swap places in one step and the earlier
// entry then moves aside, so that the path names the one or the other at every moment; otherwise the earlier entry
// is moved aside first and the replacement moved in after it, the path empty in between. Moves never replace. Fails
// with a ReplacementError, the earlier entry back at the path unless putting it back failed too.
void replaceItem(const std::filesystem::path& path, const std::optional<std::filesystem::path>& replacement,
                 const std::filesystem::path& aside);
// Copies a file or folder; fails with a FileError when the target exists.
void copyItem(const std::filesystem::path& source, const std::filesystem::path& target);

// Fails an operation on the file that the system refused with the error number: a shortage of descriptors, which is
// no fault of the file's, as an OpenFileShortage, and anything else as a FileError with the code given and the message
// "<action> “<path>” failed: <the system's reason>".
[[noreturn]] void failFileOperation(std::string_view action, const std::filesystem::path& path, int error,
                                    FileError::Code code);

// How moves and swaps ask the system to rename with flags: renameat2, returning 0 or -1 with errno set. Tests replace
// it to see a file system refuse the flags (EINVAL), as network and FUSE file systems do.
using FlaggedRenaming = int (*)(const char* source, const char* target, unsigned int flags);
extern std::atomic<FlaggedRenaming> flaggedRenaming;
// How a move without those flags gives a file its second name: linkat, a link itself linked rather than what it names.
// Tests replace it to see a file system refuse hard links (EPERM).
using HardLinking = int (*)(const char* source, const char* target);
extern std::atomic<HardLinking> hardLinking;

} // namespace platform::fs

namespace platform::fs {

// A folder named by an environment variable; unset, empty or relative values count as unset.
std::optional<std::filesystem::path> absoluteFolderFromEnvironment(const char* name);
// The user's home folder: $HOME when absolute, else the account's entry; nothing when neither is known.
std::optional<std::filesystem::path> homeDirectory();

} // namespace platform::fs
