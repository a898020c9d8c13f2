#pragma once

#include <cstddef>
#include <dirent.h>
#include <span>

namespace platform::fs {

// The entries of an open folder, read through the folder's own descriptor into a buffer of the value's own, so that a
// listing allocates nothing and holds no second descriptor; "." and ".." are left out. Entries may be removed while
// the folder is read. The first reads are small and each one reads twice as much as the one before, up to the whole
// buffer: a listing that stops at its first few entries reads little more than those.
class FolderEntries {
public:
    // Where the listing starts: at the folder's first entry, or where the descriptor's last reading stopped.
    enum class From { start, whereReadingStopped };

    explicit FolderEntries(int folder, From from = From::start);
    FolderEntries(const FolderEntries&) = delete;
    FolderEntries& operator=(const FolderEntries&) = delete;

    // The next entry, or null at the end of the folder or once reading it failed.
    const dirent64* next();
    // The system's error number where reading the folder failed, otherwise 0.
    int error() const { return error_; }
    // The entries read already that next() has not handed out yet, as the system wrote them.
    std::span<const char> unhandled() const { return {buffer_ + offset_, filled_ - offset_}; }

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

// The next entry of those a reading of a folder wrote into `entries`, from `offset` on, passing over "." and "..", or
// null past the last one; `offset` moves past the entry.
const dirent64* nextListedEntry(std::span<const char> entries, std::size_t& offset);

} // namespace platform::fs
