/*
 * Fills a sparse copy of a document with the byte ranges marked to be kept, and words the refusals
 * when the copy or its folder cannot be made. ByteRanges merges the marked ranges; copyKept cuts
 * each piece read from the document down to them and writes the overlaps at their original
 * offsets. A range must be marked before its bytes are passed to copyKept, because earlier pieces
 * are not remembered.
 */
#include "QuarvelTool/Extensions/ArchiveCopy.hpp"

#include "QuarvelTool/Models/RefusedDocumentError.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace quarveltool::archive {

namespace {

std::string fileSizeLimitText() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // The soft limit is the one the system enforces on writes.
    return std::to_string(limit.rlim_cur) + " bytes";
}

// The start of a refusal for the temporary folder, named as the place of the copy.
std::string folderOfTheCopy(const std::filesystem::path& folder) {
    return "is not unpacked: the folder \u201C" + folder.string() +
           "\u201D, where dump copies the parts of it that unzip reads, ";
}

} // namespace

[[noreturn]] void failCopying(const std::filesystem::path& document, const std::filesystem::path& folder, int error) {
    // A used-up disk quota is reported like a full disk.
    if (error == ENOSPC || error == EDQUOT) {
        throw RefusedDocumentError(document, "is not unpacked: the folder \u201C" + folder.string() +
                                                 "\u201D has no space left for the parts of it that unzip reads.");
    }
    if (error == EROFS || error == EACCES || error == EPERM) {
        throw RefusedDocumentError(document, folderOfTheCopy(folder) + "cannot be written: " +
                                                 (error == EROFS ? "it lies on a read-only file system."
                                                                 : "this user has no permission to write in it."));
    }
    // The limit applies to offsets, not to the amount written: one byte at offset 5000 already
    // passes a limit of 4000 bytes, however much of the copy is a hole.
    if (error == EFBIG) {
        throw RefusedDocumentError(document, "is not unpacked: unzip reads it from a copy as large as the document "
                                             "in the folder \u201C" +
                                                 folder.string() + "\u201D, which the limit on file sizes, " +
                                                 fileSizeLimitText() + ", does not allow.");
    }
    platform::fs::failFileOperation("Copying the document", document, error, platform::FileError::Code::writeFailed);
}

[[noreturn]] void failMakingFolder(const std::filesystem::path& document, const std::filesystem::path& folder,
                                   const platform::fs::FolderCreationError& error) {
    auto cannotBeMade = folderOfTheCopy(folder) + "cannot be made: ";
    switch (error.errorNumber()) {
    case EROFS:
        throw RefusedDocumentError(document, cannotBeMade + "it would lie on a read-only file system.");
    // Making a folder needs write permission in the one that contains it, so the parent of the
    // failed entry is named here.
    case EACCES:
    case EPERM:
        throw RefusedDocumentError(document, cannotBeMade + "this user has no permission to make folders in \u201C" +
                                                 error.entry().parent_path().string() + "\u201D.");
    case ENOTDIR:
        throw RefusedDocumentError(document, cannotBeMade + "the file \u201C" + error.entry().string() +
                                                 "\u201D stands in its path.");
    default:
        throw RefusedDocumentError(document, cannotBeMade + std::strerror(error.errorNumber()) + ".");
    }
}

// Keeps the stored ranges non-empty, disjoint and not even touching. With [0, 10) and [20, 30)
// stored, adding [10, 20) takes over the start 0 from the first, absorbs both and stores [0, 30).
void ByteRanges::add(std::uint64_t start, std::uint64_t end) {
    if (start >= end) {
        return;
    }
    auto next = ranges_.upper_bound(start);
    // Since the stored ranges are disjoint, only the last one starting at or before the new start
    // can reach it.
    if (next != ranges_.begin() && std::prev(next)->second >= start) {
        --next;
        start = next->first;
    }
    while (next != ranges_.end() && next->first <= end) {
        // An absorbed range may end beyond the new one, and its tail must not be lost.
        end = std::max(end, next->second);
        next = ranges_.erase(next);
    }
    ranges_.emplace(start, end);
}

// With [0, 10) and [20, 30) stored, asking for [5, 25) steps back to the first range and visits
// [5, 10), then [20, 25).
void ByteRanges::forEachWithin(std::uint64_t start, std::uint64_t end,
                               const std::function<void(std::uint64_t, std::uint64_t)>& visit) const {
    auto range = ranges_.upper_bound(start);
    // Strictly greater, unlike in add: a range that ends at the start has no byte to offer.
    if (range != ranges_.begin() && std::prev(range)->second > start) {
        --range;
    }
    for (; range != ranges_.end() && range->first < end; ++range) {
        visit(std::max(start, range->first), std::min(end, range->second));
    }
}

void ArchiveCopy::keep(std::uint64_t start, std::uint64_t end) {
    kept_.add(start, end);
}

void ArchiveCopy::keepRead(std::uint64_t offset, std::string_view bytes) {
    // Marking comes first, or copyKept would not find the range.
    keep(offset, offset + bytes.size());
    copyKept(offset, bytes);
}

void ArchiveCopy::copyKept(std::uint64_t offset, std::string_view bytes) {
    kept_.forEachWithin(offset, offset + bytes.size(), [&](std::uint64_t start, std::uint64_t end) {
        // The visited offsets are the document's, so the piece's own offset is subtracted to index
        // it: for a piece at 100, the range [120, 130) is its bytes 20 to 29.
        write(start, bytes.substr(static_cast<std::size_t>(start - offset), static_cast<std::size_t>(end - start)));
    });
}

// Loops because pwrite may write less than asked; each round goes on after the bytes already
// written.
void ArchiveCopy::write(std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        auto written = ::pwrite(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write that makes no progress sets no errno, so it is treated as a full disk
            // instead of being repeated endlessly.
            failCopying(document_, folder_, written < 0 ? errno : ENOSPC);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
}

} // namespace quarveltool::archive
