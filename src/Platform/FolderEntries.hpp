#pragma once

#include <cstddef>
#include <dirent.h>

namespace platform::fs {

// The entries of an open folder, read from its start through the folder's own descriptor into a buffer of the
// value's own, so that a listing allocates nothing and holds no second descriptor; "." and ".." are left out. Entries
// may be removed while the folder is read. The first reads are small and each one reads twice as much as the one
// before, up to the whole buffer: a listing that stops at its first few entries reads little more than those.
class FolderEntries {
public:
    explicit FolderEntries(int folder);
    FolderEntries(const FolderEntries&) = delete;
    FolderEntries& operator=(const FolderEntries&) = delete;

    // The next entry, or null at the end of the folder or once reading it failed.
    const dirent64* next();
    // The system's error number where reading the folder failed, otherwise 0.
    int error() const { return error_; }

private:
    static constexpr std::size_t firstReadSize = 1024;
    static constexpr std::size_t bufferSize = 32 * 1024;

    bool read();

    int folder_;
    int error_ = 0;
    std::size_t readSize_ = firstReadSize;
    std::size_t filled_ = 0;
    std::size_t offset_ = 0;
    alignas(dirent64) char buffer_[bufferSize];
};

} // namespace platform::fs
