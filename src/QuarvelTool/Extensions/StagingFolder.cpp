#include "QuarvelTool/Extensions/StagingFolder.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileDescriptor.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/OpenFileShortage.hpp"
#include "Platform/SignalCleanup.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quarveltool {

namespace {

[[noreturn]] void fail(std::string_view reason, const std::filesystem::path& folder) {
    throw platform::FileError(platform::FileError::Code::writeFailed,
                              "Preparing the folder “" + folder.string() + "” failed: " + std::string(reason),
                              folder.string());
}

struct stat statusOf(int folder, const std::filesystem::path& path) {
    struct stat status {};
    if (::fstat(folder, &status) != 0) {
        fail(std::strerror(errno), path);
    }
    return status;
}

// Opens what is at the path without following a link, and without asking for the right to read it: its owner's folder
// of any mode is looked at and made private.
platform::FileDescriptor openUnfollowed(const std::filesystem::path& path) {
    return platform::FileDescriptor(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

// Fails as any file operation on the folder does: for want of descriptors with an OpenFileShortage, otherwise with a
// FileError naming the folder and the system's reason.
[[noreturn]] void failProtecting(const std::filesystem::path& folder, int error) {
    platform::fs::failFileOperation("Protecting the folder", folder, error, platform::FileError::Code::writeFailed);
}

// Sets the mode of a folder through the descriptor's entry in /proc/self/fd, which names the folder itself and needs
// no descriptor of its own: for a folder its user may not read or enter, and so may not open for reading, or where no
// descriptor is left for that. Where no /proc is mounted there is no other way, and the failure says why.
void closeToOthersThroughProc(int folder, const std::filesystem::path& path, int readingError) {
    auto entry = "/proc/self/fd/" + std::to_string(folder);
    if (::chmod(entry.c_str(), 0700) == 0) {
        return;
    }
    if (errno != ENOENT) {
        failProtecting(path, errno);
    }
    if (readingError != EACCES) {
        failProtecting(path, readingError);
    }
    throw platform::FileError(platform::FileError::Code::writeFailed,
                              "Protecting the folder “" + path.string() +
                                  "” failed: its user may not read it, and /proc is not mounted",
                              path.string());
}

// Sets the mode of a folder opened for its path alone through a descriptor opened for reading from it: "." from the
// folder looked at is that very folder, so no link put at its path meanwhile has what it leads to changed.
void closeToOthers(int folder, const std::filesystem::path& path) {
    platform::FileDescriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!readable.isOpen()) {
        int error = errno;
        if (error != EACCES && !platform::OpenFileShortage::isShortage(error)) {
            failProtecting(path, error);
        }
        closeToOthersThroughProc(folder, path, error);
        return;
    }
    if (::fchmod(readable.get(), 0700) != 0) {
        failProtecting(path, errno);
    }
}

// A shared parent such as /tmp lets anybody create the folder first; such a folder, or a link put in its place,
// must not receive our files, nor have what a killed run left there removed. The folder is opened without following a
// link and looked at and closed to others through that descriptor, so that a link there never has what it leads to
// changed, nor has another user's folder. Where no folder is there (nothing, or a file), there is nothing to claim, and
// making the staging folder there fails as it would have.
void requirePrivateParent(const std::filesystem::path& parent) {
    auto folder = openUnfollowed(parent);
    if (!folder.isOpen()) {
        if (errno != ENOENT && errno != ENOTDIR) {
            fail(std::strerror(errno), parent);
        }
        return;
    }
    auto status = statusOf(folder.get(), parent);
    if (S_ISLNK(status.st_mode)) {
        fail("it is not a folder", parent);
    }
    if (!S_ISDIR(status.st_mode)) {
        return;
    }
    if (status.st_uid != ::geteuid()) {
        fail("it belongs to another user", parent);
    }
    if ((status.st_mode & 07777) == 0700) {
        return;
    }
    closeToOthers(folder.get(), parent);
    if ((statusOf(folder.get(), parent).st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        fail("others may enter it", parent);
    }
}

constexpr std::string_view uniqueNamePattern = "XXXXXX";

// A name that mkdtemp makes of the prefix: the pattern's letters replaced by letters and digits.
bool isStagingFolderName(std::string_view name, std::string_view namePrefix) {
    if (name.size() != namePrefix.size() + uniqueNamePattern.size() || !name.starts_with(namePrefix)) {
        return false;
    }
    auto unique = name.substr(namePrefix.size());
    return std::all_of(unique.begin(), unique.end(), [](char character) {
        return (character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z') ||
               (character >= 'a' && character <= 'z');
    });
}

} // namespace

FolderClaim StagingFolder::claimParent(const std::filesystem::path& parent, std::string_view namePrefix) {
    requirePrivateParent(parent);
    return FolderClaim(parent, [namePrefix](std::string_view name) { return isStagingFolderName(name, namePrefix); });
}

StagingFolder StagingFolder::make(const std::filesystem::path& parent, std::string_view namePrefix) {
    platform::fs::createDirectories(parent);
    auto claim = claimParent(parent, namePrefix);
    std::string pattern = (parent / (std::string(namePrefix) + std::string(uniqueNamePattern))).string();
    platform::SignalCleanup::make([&pattern, &parent] {
        if (::mkdtemp(pattern.data()) == nullptr) {
            fail(std::strerror(errno), parent);
        }
        return std::filesystem::path(pattern);
    });
    return StagingFolder(std::filesystem::path(pattern), std::move(claim));
}

StagingFolder::StagingFolder(StagingFolder&& other) noexcept
    : path_(std::move(other.path_)), claim_(std::move(other.claim_)) {
    other.path_.clear();
}

StagingFolder::~StagingFolder() {
    if (path_.empty()) {
        return;
    }
    // What a failed removal leaves is private and in the tool's own folders; it must not turn work that
    // succeeded into a failure.
    platform::SignalCleanup::remove(path_);
}

} // namespace quarveltool
