#include "Platform/FileSystem.hpp"

#include "Platform/OpenFileShortage.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <cstdlib>
#include <linux/fs.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::fs {

namespace {

FileError::Code codeForErrno(int error, FileError::Code fallback) {
    if (error == ENOENT || error == ENOTDIR) {
        return FileError::Code::noSuchFile;
    }
    if (error == EEXIST) {
        return FileError::Code::fileExists;
    }
    return fallback;
}

[[noreturn]] void failWithErrno(std::string_view action, const std::filesystem::path& path, int error,
                                FileError::Code fallback) {
    failFileOperation(action, path, error, codeForErrno(error, fallback));
}

[[noreturn]] void failWith(std::string_view action, const std::filesystem::path& path,
                           const std::filesystem::filesystem_error& error, FileError::Code fallback) {
    failWithErrno(action, path, error.code().value(), fallback);
}

int renameWithFlags(const char* source, const char* target, unsigned int flags) {
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, source, AT_FDCWD, target, flags));
}

int linkItself(const char* source, const char* target) {
    return ::linkat(AT_FDCWD, source, AT_FDCWD, target, 0);
}

// The folder just made, given back the owner's rights that the mask of modes took. A folder without them cannot be
// opened to change it through a descriptor: it is changed by its path once that path is found to be a folder still.
int giveOwnerAccess(const std::filesystem::path& folder) {
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) {
        return errno;
    }
    if (!S_ISDIR(status.st_mode)) {
        return ENOTDIR;
    }
    if ((status.st_mode & S_IRWXU) == S_IRWXU || ::chmod(folder.c_str(), (status.st_mode & 07777) | S_IRWXU) == 0) {
        return 0;
    }
    return errno;
}

// What a failure to make the folder names.
std::string creatingTheFolder(const std::filesystem::path& path) {
    return "Creating the folder “" + path.string() + "”";
}

// Makes the one folder, which may be there already; the error of the system, or 0.
int createDirectory(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0777) == 0) {
        return giveOwnerAccess(folder);
    }
    if (errno != EEXIST) {
        return errno;
    }
    return isDirectory(folder) ? 0 : ENOTDIR;
}

// A file system that cannot rename with flags says so with EINVAL; a kernel or sandbox that does not know the call,
// with ENOSYS.
bool refusesRenameFlags(int error) {
    return error == EINVAL || error == ENOSYS;
}

// A file system without hard links, a file of another user where the system protects such links, a file with as many
// links as it may have.
bool refusesLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS;
}

// The file's old name goes once it has its new one; where it cannot go, the new one goes again. Returns 0 or the
// error number.
int removeOldName(const std::filesystem::path& source, const std::filesystem::path& target) {
    if (::unlink(source.c_str()) == 0) {
        return 0;
    }
    int error = errno;
    ::unlink(target.c_str());
    return error;
}

int makePlaceholder(const std::filesystem::path& target, bool isFolder) {
    if (isFolder) {
        return ::mkdir(target.c_str(), 0700);
    }
    int descriptor = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return -1;
    }
    ::close(descriptor);
    return 0;
}

// A rename may replace an empty folder by a folder and a file by a file or link: an empty one made at the target, which
// fails where anything is there, is the one entry it can replace. Returns 0 or the error number.
int moveOntoPlaceholder(const std::filesystem::path& source, const std::filesystem::path& target, bool isFolder) {
    if (makePlaceholder(target, isFolder) != 0) {
        return errno;
    }
    if (::rename(source.c_str(), target.c_str()) == 0) {
        return 0;
    }
    int error = errno;
    if (isFolder) {
        ::rmdir(target.c_str());
    } else {
        ::unlink(target.c_str());
    }
    return error;
}

// A move that never replaces, without renameat2's flags (see moveItem). Returns 0 or the error number.
int moveWithoutRenameFlags(const std::filesystem::path& source, const std::filesystem::path& target) {
    struct stat status {};
    if (::lstat(source.c_str(), &status) != 0) {
        return errno;
    }
    bool isFolder = S_ISDIR(status.st_mode);
    if (!isFolder) {
        if (hardLinking.load()(source.c_str(), target.c_str()) == 0) {
            return removeOldName(source, target);
        }
        if (!refusesLinks(errno)) {
            return errno;
        }
    }
    return moveOntoPlaceholder(source, target, isFolder);
}

// Moves the earlier entry at the path aside by swapping it with the replacement first; false, with nothing changed,
// where the two cannot swap. Should the earlier entry not reach `aside`, they swap back (the same two names swap again
// at once, so that swap is not expected to fail).
bool swapAside(const std::filesystem::path& path, const std::filesystem::path& replacement,
               const std::filesystem::path& aside) {
    if (!exchangeItems(replacement, path)) {
        return false;
    }
    try {
        moveItem(replacement, aside);
    } catch (const FileError& error) {
        exchangeItems(replacement, path);
        throw ReplacementError(ReplacementError::Step::settingAside, error);
    }
    return true;
}

std::optional<FileError> putBack(const std::filesystem::path& aside, const std::filesystem::path& path) {
    try {
        moveItem(aside, path);
        return std::nullopt;
    } catch (const FileError& error) {
        return error;
    }
}

} // namespace

void failFileOperation(std::string_view action, const std::filesystem::path& path, int error, FileError::Code code) {
    auto whatFailed = std::string(action) + " “" + path.string() + "”";
    OpenFileShortage::throwIfShortage(error, whatFailed);
    throw FileError(code, whatFailed + " failed: " + std::strerror(error), path.string());
}

std::atomic<FlaggedRenaming> flaggedRenaming{renameWithFlags};
std::atomic<HardLinking> hardLinking{linkItself};

std::string readFile(const std::filesystem::path& path) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        failWithErrno("Reading the file", path, errno, FileError::Code::readFailed);
    }
    std::string contents;
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        failWithErrno("Reading the file", path, EISDIR, FileError::Code::readFailed);
    }
    if (status.st_size > 0) {
        contents.reserve(static_cast<std::size_t>(status.st_size));
    }
    char buffer[1 << 16];
    while (true) {
        ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            int error = errno;
            ::close(descriptor);
            failWithErrno("Reading the file", path, error, FileError::Code::readFailed);
        }
        if (count == 0) {
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    return contents;
}

void writeFile(const std::filesystem::path& path, std::string_view contents) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    if (!stream) {
        failWithErrno("Writing the file", path, errno ? errno : EIO, FileError::Code::writeFailed);
    }
    stream.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    stream.close();
    if (!stream) {
        failWithErrno("Writing the file", path, errno ? errno : EIO, FileError::Code::writeFailed);
    }
}

bool exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool isOccupied(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

bool isDirectory(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

std::vector<std::filesystem::path> contentsOfDirectory(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> entries;
    try {
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            entries.push_back(entry.path());
        }
    } catch (const std::filesystem::filesystem_error& error) {
        failWith("Listing the folder", path, error, FileError::Code::readFailed);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

FolderCreationError::FolderCreationError(const std::filesystem::path& path, std::filesystem::path entry,
                                         int errorNumber)
    : FileError(codeForErrno(errorNumber, Code::writeFailed),
                creatingTheFolder(path) + " failed: " + std::strerror(errorNumber), path.string()),
      entry_(std::move(entry)), errorNumber_(errorNumber) {}

void createDirectories(const std::filesystem::path& path) {
    std::filesystem::path folder;
    for (const auto& part : path) {
        folder /= part;
        if (part.empty() || part == folder.root_path()) {
            continue;
        }
        if (int error = createDirectory(folder); error != 0) {
            OpenFileShortage::throwIfShortage(error, creatingTheFolder(path));
            throw FolderCreationError(path, folder, error);
        }
    }
}

void removeItem(const std::filesystem::path& path) {
    try {
        if (!std::filesystem::exists(std::filesystem::symlink_status(path))) {
            throw std::filesystem::filesystem_error("remove", path, std::make_error_code(std::errc::no_such_file_or_directory));
        }
        std::filesystem::remove_all(path);
    } catch (const std::filesystem::filesystem_error& error) {
        failWith("Removing", path, error, FileError::Code::writeFailed);
    }
}

void moveItem(const std::filesystem::path& source, const std::filesystem::path& target) {
    if (flaggedRenaming.load()(source.c_str(), target.c_str(), RENAME_NOREPLACE) == 0) {
        return;
    }
    int error = errno;
    if (refusesRenameFlags(error)) {
        error = moveWithoutRenameFlags(source, target);
    }
    if (error != 0) {
        failWithErrno("Moving “" + source.string() + "” to", target, error, FileError::Code::writeFailed);
    }
}

bool exchangeItems(const std::filesystem::path& first, const std::filesystem::path& second) {
    return flaggedRenaming.load()(first.c_str(), second.c_str(), RENAME_EXCHANGE) == 0;
}

ReplacementError::ReplacementError(Step step, const FileError& cause, std::optional<FileError> puttingBackFailure)
    : FileError(static_cast<Code>(cause.code()), cause.message(), cause.path()), step_(step),
      puttingBackFailure_(std::move(puttingBackFailure)) {}

// A move over the earlier file would also be one step, but ext4 then writes the moved file out at once, and removing
// 1,331 such images in the next export waited seconds for the disk; a swap writes nothing out.
void replaceItem(const std::filesystem::path& path, const std::optional<std::filesystem::path>& replacement,
                 const std::filesystem::path& aside) {
    if (replacement && swapAside(path, *replacement, aside)) {
        return;
    }
    try {
        moveItem(path, aside);
    } catch (const FileError& error) {
        throw ReplacementError(ReplacementError::Step::settingAside, error);
    }
    if (!replacement) {
        return;
    }
    try {
        moveItem(*replacement, path);
    } catch (const FileError& error) {
        throw ReplacementError(ReplacementError::Step::puttingInPlace, error, putBack(aside, path));
    }
}

void copyItem(const std::filesystem::path& source, const std::filesystem::path& target) {
    if (platform::fs::exists(target) || std::filesystem::is_symlink(target)) {
        failWithErrno("Copying “" + source.string() + "” to", target, EEXIST, FileError::Code::fileExists);
    }
    try {
        std::filesystem::copy(source, target, std::filesystem::copy_options::recursive |
                                                  std::filesystem::copy_options::copy_symlinks);
    } catch (const std::filesystem::filesystem_error& error) {
        failWith("Copying “" + source.string() + "” to", target, error, FileError::Code::writeFailed);
    }
}

} // namespace platform::fs

namespace platform::fs {

std::optional<std::filesystem::path> absoluteFolderFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value != '/') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> homeDirectory() {
    if (auto home = absoluteFolderFromEnvironment("HOME")) {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir == '/') {
        return std::filesystem::path(entry->pw_dir);
    }
    return std::nullopt;
}

} // namespace platform::fs
