#include "QuarvelTool/Extensions/DocumentArchiveExpansion.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "QuarvelTool/Models/RefusedDocumentError.hpp"
#include "QuarvelKit/Models/Path.hpp"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quarveltool {

namespace {

constexpr std::string_view endRecordSignature = "PK\x05\x06";
constexpr std::uint32_t zip64EndRecordSignature = 0x06064b50;
constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t centralHeaderSignature = 0x02014b50;
constexpr std::uint32_t localHeaderSignature = 0x04034b50;
constexpr std::size_t endRecordSize = 22;
constexpr std::size_t longestComment = 0xFFFF;
constexpr std::size_t zip64LocatorSize = 20;
constexpr std::size_t zip64EndRecordSize = 56;
constexpr std::size_t centralHeaderSize = 46;
constexpr std::size_t localHeaderSize = 30;
constexpr std::uint16_t zip64ExtraTag = 0x0001;
constexpr std::uint32_t zip64Marker = 0xFFFFFFFF;

enum class Method : std::uint16_t { stored = 0, deflated = 8 };

// Raised where the archive's directory contradicts itself; unzip would stumble on it too.
struct Damaged {};

std::uint64_t littleEndian(std::string_view bytes, std::size_t offset, std::size_t width) {
    if (offset > bytes.size() || bytes.size() - offset < width) {
        throw Damaged{};
    }
    std::uint64_t value = 0;
    for (std::size_t index = width; index > 0; --index) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + index - 1]);
    }
    return value;
}

class ArchiveFile {
public:
    explicit ArchiveFile(const std::filesystem::path& path)
        : path_(path), descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        struct stat status {};
        if (descriptor_ < 0 || ::fstat(descriptor_, &status) != 0) {
            fail(errno);
        }
        size_ = S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0;
    }
    ~ArchiveFile() { ::close(descriptor_); }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    std::uint64_t size() const { return size_; }

    // The bytes at the offset, fewer at the end of the file.
    std::string read(std::uint64_t offset, std::size_t length) const {
        std::string bytes;
        if (offset >= size_) {
            return bytes;
        }
        bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset)));
        std::size_t done = 0;
        while (done < bytes.size()) {
            auto count = ::pread(descriptor_, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(offset + done));
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                fail(errno);
            }
            if (count == 0) {
                break;
            }
            done += static_cast<std::size_t>(count);
        }
        bytes.resize(done);
        return bytes;
    }

private:
    [[noreturn]] void fail(int error) const {
        platform::fs::failFileOperation("Reading the file", path_, error, platform::FileError::Code::readFailed);
    }

    std::filesystem::path path_;
    int descriptor_;
    std::uint64_t size_ = 0;
};

struct Member {
    std::string name;
    std::uint16_t method = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t localHeaderOffset = 0;
};

struct DirectoryLocation {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// Nothing when the file has no end record, which makes it no zip archive.
std::optional<DirectoryLocation> locateDirectory(const ArchiveFile& file) {
    auto tailStart = file.size() - std::min<std::uint64_t>(file.size(), endRecordSize + longestComment);
    auto tail = file.read(tailStart, endRecordSize + longestComment);
    auto found = tail.rfind(endRecordSignature);
    if (found == std::string::npos) {
        return std::nullopt;
    }
    std::string_view record = std::string_view(tail).substr(found);
    DirectoryLocation location{littleEndian(record, 16, 4), littleEndian(record, 12, 4)};
    if (location.offset != zip64Marker && location.size != zip64Marker) {
        return location;
    }
    auto recordOffset = tailStart + found;
    if (recordOffset < zip64LocatorSize) {
        throw Damaged{};
    }
    auto locator = file.read(recordOffset - zip64LocatorSize, zip64LocatorSize);
    if (littleEndian(locator, 0, 4) != zip64LocatorSignature) {
        throw Damaged{};
    }
    auto zip64Record = file.read(littleEndian(locator, 8, 8), zip64EndRecordSize);
    if (littleEndian(zip64Record, 0, 4) != zip64EndRecordSignature) {
        throw Damaged{};
    }
    return DirectoryLocation{littleEndian(zip64Record, 48, 8), littleEndian(zip64Record, 40, 8)};
}

// The sizes and offset that do not fit 32 bits are in the extra field tagged 1, in this order.
void readZip64Fields(std::string_view extra, std::uint64_t uncompressedSize, Member& member) {
    std::size_t position = 0;
    while (position + 4 <= extra.size()) {
        auto tag = littleEndian(extra, position, 2);
        auto length = static_cast<std::size_t>(littleEndian(extra, position + 2, 2));
        auto field = extra.substr(position + 4, std::min(length, extra.size() - position - 4));
        position += 4 + length;
        if (tag != zip64ExtraTag) {
            continue;
        }
        std::size_t next = 0;
        auto take = [&] {
            auto value = littleEndian(field, next, 8);
            next += 8;
            return value;
        };
        if (uncompressedSize == zip64Marker) {
            take();
        }
        if (member.compressedSize == zip64Marker) {
            member.compressedSize = take();
        }
        if (member.localHeaderOffset == zip64Marker) {
            member.localHeaderOffset = take();
        }
        return;
    }
}

std::vector<Member> readDirectory(const ArchiveFile& file, const DirectoryLocation& location) {
    if (location.size > file.size()) {
        throw Damaged{};
    }
    auto directory = file.read(location.offset, static_cast<std::size_t>(location.size));
    std::string_view rest = directory;
    std::vector<Member> members;
    while (rest.size() >= centralHeaderSize && littleEndian(rest, 0, 4) == centralHeaderSignature) {
        Member member;
        member.method = static_cast<std::uint16_t>(littleEndian(rest, 10, 2));
        member.compressedSize = littleEndian(rest, 20, 4);
        auto uncompressedSize = littleEndian(rest, 24, 4);
        auto nameLength = static_cast<std::size_t>(littleEndian(rest, 28, 2));
        auto extraLength = static_cast<std::size_t>(littleEndian(rest, 30, 2));
        auto commentLength = static_cast<std::size_t>(littleEndian(rest, 32, 2));
        member.localHeaderOffset = littleEndian(rest, 42, 4);
        auto entrySize = centralHeaderSize + nameLength + extraLength + commentLength;
        if (rest.size() < entrySize) {
            throw Damaged{};
        }
        member.name = std::string(rest.substr(centralHeaderSize, nameLength));
        readZip64Fields(rest.substr(centralHeaderSize + nameLength, extraLength), uncompressedSize, member);
        members.push_back(std::move(member));
        rest.remove_prefix(entrySize);
    }
    return members;
}

// Counts what the member's data really expand to, up to the limit: unzip trusts no declared size either.
class ExpansionCount {
public:
    ExpansionCount(const ArchiveFile& file, std::uint64_t limit) : file_(file), limit_(limit) {}

    void add(const Member& member) {
        auto header = file_.read(member.localHeaderOffset, localHeaderSize);
        if (littleEndian(header, 0, 4) != localHeaderSignature) {
            throw Damaged{};
        }
        auto dataOffset = member.localHeaderOffset + localHeaderSize + littleEndian(header, 26, 2) +
                          littleEndian(header, 28, 2);
        auto available = file_.size() - std::min(file_.size(), dataOffset);
        switch (static_cast<Method>(member.method)) {
        case Method::stored:
            compressed_ += std::min(member.compressedSize, available);
            expanded_ += std::min(member.compressedSize, available);
            return;
        case Method::deflated:
            inflate(dataOffset);
            return;
        }
        throw Damaged{};
    }

    std::uint64_t compressed() const { return compressed_; }
    std::uint64_t expanded() const { return expanded_; }
    bool isBeyondLimit() const { return expanded_ > limit_; }

private:
    void inflate(std::uint64_t offset) {
        z_stream stream{};
        if (::inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
            throw std::bad_alloc();
        }
        std::string output(1 << 16, '\0');
        int status = Z_OK;
        while (status == Z_OK && !isBeyondLimit()) {
            auto input = file_.read(offset, 1 << 16);
            if (input.empty()) {
                break;
            }
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = static_cast<uInt>(input.size());
            while (stream.avail_in > 0 && status == Z_OK && !isBeyondLimit()) {
                stream.next_out = reinterpret_cast<Bytef*>(output.data());
                stream.avail_out = static_cast<uInt>(output.size());
                status = ::inflate(&stream, Z_NO_FLUSH);
                expanded_ += output.size() - stream.avail_out;
            }
            auto consumed = input.size() - stream.avail_in;
            compressed_ += consumed;
            offset += consumed;
        }
        ::inflateEnd(&stream);
        // The window is allocated as the stream needs it: a failed allocation would end the count short.
        if (status == Z_MEM_ERROR) {
            throw std::bad_alloc();
        }
    }

    const ArchiveFile& file_;
    std::uint64_t limit_;
    std::uint64_t compressed_ = 0;
    std::uint64_t expanded_ = 0;
};

std::string megabytes(std::uint64_t bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

} // namespace

bool DocumentArchiveExpansion::isUnpacked(std::string_view memberName) {
    auto pagesFolder = std::string(QuarvelKit::Path::pagesPathComponent) + "/";
    return memberName == QuarvelKit::Path::documentPathComponent ||
           (memberName.starts_with(pagesFolder) && memberName.ends_with(".json"));
}

void DocumentArchiveExpansion::requireModestExpansion(const std::filesystem::path& archive) {
    ArchiveFile file(archive);
    auto refuse = [&](const std::string& reason) {
        throw RefusedDocumentError(archive, "is not unpacked: " + reason);
    };
    // Counting stops where no compression could justify more.
    ExpansionCount count(file, bound.allowedFor(file.size()));
    try {
        auto location = locateDirectory(file);
        if (!location) {
            return;
        }
        for (const auto& member : readDirectory(file, *location)) {
            if (isUnpacked(member.name) && !count.isBeyondLimit()) {
                count.add(member);
            }
        }
    } catch (const Damaged&) {
        refuse("its table of contents is damaged, or its document files are stored in an unknown way.");
    }
    // Members may share their compressed bytes; together they cannot have more than the file holds.
    auto compressed = std::min(count.compressed(), file.size());
    if (count.expanded() > bound.allowedFor(compressed)) {
        refuse("its document files expand from " + megabytes(compressed) + " to more than " +
               megabytes(count.expanded()) + ", far more than any document needs.");
    }
}

} // namespace quarveltool
