#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

// The private copy of a document that unzip reads in place of the document itself, made as the archive check reads the
// document: only the ranges that unzip reads are copied, each at its own offset and as the check first read it; the
// rest of the copy is a hole, which reads as zeros. So the copy costs what unzip reads, not the document's size, and
// every byte unzip can read from it is one the check read once and checked.
namespace quarveltool::archive {

// Ranges of offsets, [start, end) each, merged where they touch.
class ByteRanges {
public:
    void add(std::uint64_t start, std::uint64_t end);

    // The end of the range that holds the offset, or none.
    std::optional<std::uint64_t> endOfRangeAt(std::uint64_t offset) const;
    // The start of the first range after the offset, or the largest offset where there is none.
    std::uint64_t startOfRangeAfter(std::uint64_t offset) const;
    // Calls `visit` with each part of [start, end) that the ranges hold, in order.
    void forEachWithin(std::uint64_t start, std::uint64_t end,
                       const std::function<void(std::uint64_t, std::uint64_t)>& visit) const;

private:
    // The end of each range by its start.
    std::map<std::uint64_t, std::uint64_t> ranges_;
};

// Fails to make or write the copy of the document in the folder for the system's error: with a RefusedDocumentError
// saying so where the folder is full or the copy, as large as the document, would pass the limit on file sizes, and
// with a FileError naming the document otherwise.
[[noreturn]] void failCopying(const std::filesystem::path& document, const std::filesystem::path& folder, int error);

// The copy, in a file that the caller made for it and holds open; `folder` is where that file lies, which a failure
// for want of space names.
class ArchiveCopy {
public:
    ArchiveCopy(int descriptor, std::filesystem::path document, std::filesystem::path folder)
        : descriptor_(descriptor), document_(std::move(document)), folder_(std::move(folder)) {}

    int descriptor() const { return descriptor_; }

    // Marks a range as one that unzip reads: its bytes are copied as they are next read from the document.
    void keep(std::uint64_t start, std::uint64_t end);
    // Marks as kept the bytes already read from the document at the offset, and copies them.
    void keepRead(std::uint64_t offset, std::string_view bytes);

    // Where the copy holds the offset, the end of the copied range that holds it.
    std::optional<std::uint64_t> copiedEndAt(std::uint64_t offset) const { return copied_.endOfRangeAt(offset); }
    // The first copied offset after this one, or the largest offset where there is none.
    std::uint64_t nextCopiedAfter(std::uint64_t offset) const { return copied_.startOfRangeAfter(offset); }

    // Reads back copied bytes, all of which lie in one copied range.
    void readCopied(std::uint64_t offset, char* bytes, std::size_t length) const;
    // Copies the parts of the bytes, just read from the document at the offset, that lie in ranges to keep.
    void copyKept(std::uint64_t offset, std::string_view bytes);

private:
    void write(std::uint64_t offset, std::string_view bytes);

    int descriptor_;
    std::filesystem::path document_;
    std::filesystem::path folder_;
    ByteRanges kept_;
    ByteRanges copied_;
};

} // namespace quarveltool::archive
