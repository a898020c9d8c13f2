#pragma once

#include "Platform/FileSystem.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>

// The private copy of a document that unzip reads in place of the document itself, made as the archive check reads the
// document: only the ranges that unzip reads are copied, each at its own offset and as the check read it; the rest of
// the copy is a hole, which reads as zeros. So the copy costs what unzip reads, not the document's size, and every
// byte unzip can read from it is what the check read of it, at the reading that checked it: a range the check reads
// twice (the end region, read first for the end records, holds the directory and the last members too) is copied at
// each reading, the last of which checks it.
namespace quarveltool::archive {

// Ranges of offsets, [start, end) each, merged where they touch.
class ByteRanges {
public:
    void add(std::uint64_t start, std::uint64_t end);

    // Calls `visit` with each part of [start, end) that the ranges hold, in order.
    void forEachWithin(std::uint64_t start, std::uint64_t end,
                       const std::function<void(std::uint64_t, std::uint64_t)>& visit) const;

private:
    // The end of each range by its start.
    std::map<std::uint64_t, std::uint64_t> ranges_;
};

// Fails to make or write the copy of the document in the folder for the system's error: with a RefusedDocumentError
// saying so where the folder is full, cannot be written (a read-only file system, no permission), or the copy, as
// large as the document, would pass the limit on file sizes, and with a FileError naming the document otherwise.
[[noreturn]] void failCopying(const std::filesystem::path& document, const std::filesystem::path& folder, int error);

// Fails for the temporary folder where the copy goes, which createDirectories could not make, with a
// RefusedDocumentError naming the folder and why: it would lie on a read-only file system, this user may not make
// folders where it goes, a file stands in its path, or else the system's reason.
[[noreturn]] void failMakingFolder(const std::filesystem::path& document, const std::filesystem::path& folder,
                                   const platform::fs::FolderCreationError& error);

// The copy, in a file that the caller made for it and holds open; `folder` is where that file lies, which a failure
// for want of space names.
class ArchiveCopy {
public:
    ArchiveCopy(int descriptor, std::filesystem::path document, std::filesystem::path folder)
        : descriptor_(descriptor), document_(std::move(document)), folder_(std::move(folder)) {}

    // Marks a range as one that unzip reads: its bytes are copied whenever they are read from the document.
    void keep(std::uint64_t start, std::uint64_t end);
    // Marks as kept the bytes already read from the document at the offset, and copies them.
    void keepRead(std::uint64_t offset, std::string_view bytes);

    // Copies the parts of the bytes, just read from the document at the offset, that lie in ranges to keep.
    void copyKept(std::uint64_t offset, std::string_view bytes);

private:
    void write(std::uint64_t offset, std::string_view bytes);

    int descriptor_;
    std::filesystem::path document_;
    std::filesystem::path folder_;
    ByteRanges kept_;
};

} // namespace quarveltool::archive
