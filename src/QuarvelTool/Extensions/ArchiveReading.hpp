#pragma once

#include "QuarvelTool/Extensions/ArchiveCopy.hpp"
#include "QuarvelTool/Models/DocumentArchiveRule.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

// What the archive check reads an archive with: fields of records, the file through a descriptor, and the file from an
// offset on in large reads. Memory stays within a buffer of fixed size and the records read, whatever the archive
// claims.
namespace quarveltool::archive {

// Raised where the archive breaks a rule; the member is the name of the member it was met at, or empty.
struct ArchiveDamage {
    DocumentArchiveRule rule;
    std::string member;
};

inline void require(bool condition, DocumentArchiveRule rule) {
    if (!condition) {
        throw ArchiveDamage{rule, {}};
    }
}

// Fields are little-endian, as this machine's numbers are.
static_assert(std::endian::native == std::endian::little);

// Reads little-endian fields one after the other from a record; running past its end breaks the given rule. Every
// field of every header passes through here, so it is kept to a copy of the field's bytes.
class FieldReader {
public:
    FieldReader(std::string_view bytes, DocumentArchiveRule rule) : bytes_(bytes), rule_(rule) {}

    // A number of at most 8 bytes.
    std::uint64_t take(std::size_t width) {
        auto field = bytes(width);
        std::uint64_t value = 0;
        std::memcpy(&value, field.data(), field.size());
        return value;
    }
    std::uint16_t take16() { return static_cast<std::uint16_t>(take(2)); }
    std::uint32_t take32() { return static_cast<std::uint32_t>(take(4)); }
    std::uint64_t take64() { return take(8); }

    std::string_view bytes(std::size_t length) {
        require(remaining() >= length, rule_);
        auto field = bytes_.substr(position_, length);
        position_ += length;
        return field;
    }
    void skip(std::size_t length) { bytes(length); }
    std::size_t remaining() const { return bytes_.size() - position_; }

private:
    std::string_view bytes_;
    DocumentArchiveRule rule_;
    std::size_t position_ = 0;
};

// The archive, read through a descriptor that stays its caller's, at the size it had when this was made; with a copy,
// the ranges the check marks as read by unzip are copied as they are read.
class ArchiveFile {
public:
    // The path names the document in a failure to read it.
    ArchiveFile(int descriptor, std::filesystem::path path, ArchiveCopy* copy = nullptr);

    std::uint64_t size() const { return size_; }

    // Fills the bytes from the offset on; fewer at the end of the file, where the count says how many. Fails with a
    // FileError naming the document where the system cannot read it.
    std::size_t readInto(std::uint64_t offset, char* bytes, std::size_t length);

    // The last bytes of the file, as many as it has up to the length.
    std::string tail(std::size_t length);

    // Marks a range as one that unzip reads, before the check reads it.
    void keep(std::uint64_t start, std::uint64_t end);
    // Marks bytes that the check has read already at the offset as read by unzip too.
    void keepRead(std::uint64_t offset, std::string_view bytes);

private:
    int descriptor_;
    std::filesystem::path path_;
    ArchiveCopy* copy_;
    std::uint64_t size_ = 0;
};

// Reads a stretch of the file in order, in large reads, through a buffer of fixed size that also holds the largest
// record; what runs past the stretch's end breaks the given rule.
class SequentialReader {
public:
    static constexpr std::size_t bufferSize = std::size_t{1} << 20;

    SequentialReader(ArchiveFile& file, std::uint64_t start, std::uint64_t end, DocumentArchiveRule rule);

    std::uint64_t position() const { return position_; }
    std::uint64_t remaining() const { return end_ - position_; }

    // The next bytes, at most the buffer's size, valid until the next call.
    std::string_view take(std::size_t length);

    // Hands the next bytes over in pieces of at most the buffer's size.
    template <typename Consumer> void stream(std::uint64_t length, Consumer&& consume) {
        require(length <= remaining(), rule_);
        while (length > 0) {
            auto piece = length < bufferSize ? length : bufferSize;
            consume(take(static_cast<std::size_t>(piece)));
            length -= piece;
        }
    }

private:
    void refill(std::size_t length);

    ArchiveFile& file_;
    std::string buffer_;
    std::size_t start_ = 0;
    std::size_t filled_ = 0;
    std::uint64_t position_;
    std::uint64_t end_;
    DocumentArchiveRule rule_;
};

} // namespace quarveltool::archive
