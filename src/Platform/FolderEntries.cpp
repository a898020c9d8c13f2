/*
 * Walks the variable-length records that getdents64 writes into a buffer. next() hands them out in
 * place and has read() refill the buffer once they run out, so an entry is valid only until that
 * refill. An error number, once set, ends the listing for good.
 */
#include "Platform/FolderEntries.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform::fs {

namespace {

bool isFolderItselfOrParent(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

} // namespace

const dirent64* nextListedEntry(std::span<const char> entries, std::size_t& offset) {
    while (offset < entries.size()) {
        const auto* entry = reinterpret_cast<const dirent64*>(entries.data() + offset);
        // Moved before the name is tested, so that a skipped entry is passed too.
        offset += entry->d_reclen;
        if (!isFolderItselfOrParent(entry->d_name)) {
            return entry;
        }
    }
    return nullptr;
}

FolderEntries::FolderEntries(int folder, From from) : folder_(folder) {
    if (from == From::start && ::lseek(folder_, 0, SEEK_SET) < 0) {
        error_ = errno;
    }
}

const dirent64* FolderEntries::next() {
    while (error_ == 0) {
        if (const auto* entry = nextListedEntry({buffer_, filled_}, offset_)) {
            return entry;
        }
        if (!read()) {
            return nullptr;
        }
    }
    return nullptr;
}

// Reads the next entries into the buffer; false at the end of the folder or where reading failed.
bool FolderEntries::read() {
    ssize_t count = ::getdents64(folder_, buffer_, readSize_);
    if (count < 0) {
        error_ = errno;
        return false;
    }
    // Reads ask for 1024, 2048, 4096 bytes and so on, staying at 32768 from the sixth.
    readSize_ = std::min(2 * readSize_, bufferSize);
    filled_ = static_cast<std::size_t>(count);
    offset_ = 0;
    return count > 0;
}

} // namespace platform::fs
