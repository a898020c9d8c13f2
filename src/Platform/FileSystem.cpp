#include "Platform/FileSystem.hpp"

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
    throw FileError(codeForErrno(error, fallback),
                    std::string(action) + " “" + path.string() + "” failed: " + std::strerror(error), path.string());
}

[[noreturn]] void failWith(std::string_view action, const std::filesystem::path& path,
                           const std::filesystem::filesystem_error& error, FileError::Code fallback) {
    failWithErrno(action, path, error.code().value(), fallback);
}

} // namespace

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

void createDirectories(const std::filesystem::path& path) {
    try {
        std::filesystem::create_directories(path);
    } catch (const std::filesystem::filesystem_error& error) {
        failWith("Creating the folder", path, error, FileError::Code::writeFailed);
    }
}

void createPrivateDirectories(const std::filesystem::path& path) {
    createDirectories(path);
    if (::chmod(path.c_str(), 0700) != 0) {
        failWithErrno("Protecting the folder", path, errno, FileError::Code::writeFailed);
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
    if (::syscall(SYS_renameat2, AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        int error = errno;
        failWithErrno("Moving “" + source.string() + "” to", target, error, FileError::Code::writeFailed);
    }
}

bool exchangeItems(const std::filesystem::path& first, const std::filesystem::path& second) {
    return ::syscall(SYS_renameat2, AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0;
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
