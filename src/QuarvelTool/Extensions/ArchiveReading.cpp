/*
 * Reads an archive by absolute offset, so the descriptor's own file position is neither used nor
 * moved. SequentialReader serves a stretch of the file from its buffer and refills it through
 * ArchiveFile::readInto, which makes the pread calls and offers what it got to the optional copy.
 * A system error goes to failReading, while a stretch that runs short raises the reader's rule.
 */
#include "QuarvelTool/Extensions/ArchiveReading.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace quarveltool::archive {

namespace {

[[noreturn]] void failReading(const std::filesystem::path& path, int error) {
    platform::fs::failFileOperation("Reading the file", path, error, platform::FileError::Code::readFailed);
}

} // namespace

ArchiveFile::ArchiveFile(int descriptor, std::filesystem::path path, ArchiveCopy* copy)
    : descriptor_(descriptor), path_(std::move(path)), copy_(copy) {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) {
        failReading(path_, errno);
    }
    // Anything but a regular file counts as empty, so tail then returns nothing without calling
    // pread.
    size_ = S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// The bytes read are copied where they are kept.
std::size_t ArchiveFile::readInto(std::uint64_t offset, char* bytes, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        auto count = ::pread(descriptor_, bytes + done, length - done, static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            failReading(path_, errno);
        }
        // The end of the file is no error here: the caller learns of it from the short count.
        if (count == 0) {
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    if (copy_ != nullptr) {
        copy_->copyKept(offset, std::string_view(bytes, done));
    }
    return done;
}

std::string ArchiveFile::tail(std::size_t length) {
    // The smaller of the two keeps the subtraction from wrapping: with 10 bytes in the file and a
    // length of 22, start is 0.
    auto start = size_ - std::min<std::uint64_t>(size_, length);
    std::string bytes(static_cast<std::size_t>(size_ - start), '\0');
    // Drops the zeros left over if the file has shrunk since its size was taken.
    bytes.resize(readInto(start, bytes.data(), bytes.size()));
    return bytes;
}

void ArchiveFile::keep(std::uint64_t start, std::uint64_t end) {
    if (copy_ != nullptr) {
        copy_->keep(start, end);
    }
}

void ArchiveFile::keepRead(std::uint64_t offset, std::string_view bytes) {
    if (copy_ != nullptr) {
        copy_->keepRead(offset, bytes);
    }
}

SequentialReader::SequentialReader(ArchiveFile& file, std::uint64_t start, std::uint64_t end, DocumentArchiveRule rule)
    : file_(file), buffer_(bufferSize, '\0'), position_(start), end_(end), rule_(rule) {}

std::string_view SequentialReader::take(std::size_t length) {
    require(length <= remaining(), rule_);
    if (filled_ - start_ < length) {
        refill(length);
    }
    std::string_view bytes(buffer_.data() + start_, length);
    start_ += length;
    position_ += length;
    return bytes;
}

// Keeps what the buffer holds unread, and reads on from the file up to the stretch's end; a file that ends before it
// was shortened meanwhile.
void SequentialReader::refill(std::size_t length) {
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(start_),
              buffer_.begin() + static_cast<std::ptrdiff_t>(filled_), buffer_.begin());
    filled_ -= start_;
    start_ = 0;
    // position_ belongs to the first unread byte, now at the buffer's front: with 6 bytes left at
    // 1048570, reading resumes at 1048576.
    auto fileOffset = position_ + filled_;
    auto wanted = std::min<std::uint64_t>(buffer_.size() - filled_, end_ - fileOffset);
    filled_ += file_.readInto(fileOffset, buffer_.data() + filled_, static_cast<std::size_t>(wanted));
    // A length above the buffer's size fails here too, since filled_ cannot reach it.
    require(filled_ >= length, rule_);
}

} // namespace quarveltool::archive
