#include "QuarvelTool/Extensions/DocumentArchiveExpansion.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileDescriptor.hpp"
#include "Platform/FileSystem.hpp"
#include "QuarvelTool/Models/RefusedDocumentError.hpp"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quarveltool {

namespace {

constexpr std::uint32_t localHeaderSignature = 0x04034b50;
constexpr std::uint32_t centralHeaderSignature = 0x02014b50;
constexpr std::uint32_t dataDescriptorSignature = 0x08074b50;
constexpr std::uint32_t endRecordSignature = 0x06054b50;
constexpr std::uint32_t zip64EndRecordSignature = 0x06064b50;
constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;
constexpr std::size_t localHeaderSize = 30;
constexpr std::size_t centralHeaderSize = 46;
constexpr std::size_t zip64LocatorSize = 20;
constexpr std::size_t zip64EndRecordLeastSize = 44;
constexpr std::uint16_t zip64ExtraTag = 0x0001;
constexpr std::uint16_t unicodePathExtraTag = 0x7075;
constexpr std::uint32_t marker32 = 0xFFFFFFFF;
constexpr std::uint16_t marker16 = 0xFFFF;
// Unzip looks for the end record a little further back than the longest comment reaches; this looks further still, so
// that it finds no record that the check missed.
constexpr std::size_t endRecordSearch = std::size_t{128} << 10;
// Local headers and data are read in order through a buffer of this size, which also holds the largest local header.
constexpr std::size_t readingBufferSize = std::size_t{1} << 20;
constexpr std::size_t inflatingBufferSize = std::size_t{64} << 10;

enum Flag : std::uint16_t {
    encrypted = 1 << 0,
    followedByDescriptor = 1 << 3,
    stronglyEncrypted = 1 << 6,
    utf8Name = 1 << 11,
    directoryEncrypted = 1 << 13,
};
constexpr std::uint16_t encryptionFlags = encrypted | stronglyEncrypted | directoryEncrypted;

enum Method : std::uint16_t { stored = 0, deflated = 8 };

constexpr std::uint8_t unixHost = 3;
constexpr std::uint8_t vmsHost = 2;
// The highest version of the format that stored and deflated members need, with zip64.
constexpr std::uint8_t zip64Version = 45;
// The MS-DOS attribute of a volume label, which unzip passes over.
constexpr std::uint32_t volumeLabelAttribute = 0x08;
constexpr std::uint32_t fileTypeMask = 0170000;
constexpr std::uint32_t regularFileType = 0100000;
constexpr std::uint32_t folderType = 0040000;

// Raised wherever the archive could be read in more than one way, or contradicts itself.
struct Damaged {};

void require(bool condition) {
    if (!condition) {
        throw Damaged{};
    }
}

// Reads little-endian fields one after the other from a record.
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint64_t take(std::size_t width) {
        auto field = bytes(width);
        std::uint64_t value = 0;
        for (std::size_t index = width; index > 0; --index) {
            value = (value << 8) | static_cast<unsigned char>(field[index - 1]);
        }
        return value;
    }
    std::uint16_t take16() { return static_cast<std::uint16_t>(take(2)); }
    std::uint32_t take32() { return static_cast<std::uint32_t>(take(4)); }
    std::uint64_t take64() { return take(8); }

    std::string_view bytes(std::size_t length) {
        require(bytes_.size() - position_ >= length);
        auto field = bytes_.substr(position_, length);
        position_ += length;
        return field;
    }
    void skip(std::size_t length) { bytes(length); }
    std::size_t remaining() const { return bytes_.size() - position_; }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

class ArchiveFile {
public:
    explicit ArchiveFile(const std::filesystem::path& path)
        : path_(path), descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        struct stat status {};
        if (!descriptor_.isOpen() || ::fstat(descriptor_.get(), &status) != 0) {
            fail(errno);
        }
        size_ = S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0;
    }

    std::uint64_t size() const { return size_; }

    // Fills the bytes from the offset on; fewer at the end of the file, where the count says how many.
    std::size_t readInto(std::uint64_t offset, char* bytes, std::size_t length) const {
        std::size_t done = 0;
        while (done < length) {
            auto count = ::pread(descriptor_.get(), bytes + done, length - done, static_cast<off_t>(offset + done));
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
        return done;
    }

    // Exactly the bytes at the offset: a file that ends before them is damaged (or shortened meanwhile).
    std::string read(std::uint64_t offset, std::uint64_t length) const {
        require(offset <= size_ && length <= size_ - offset);
        std::string bytes(static_cast<std::size_t>(length), '\0');
        require(readInto(offset, bytes.data(), bytes.size()) == bytes.size());
        return bytes;
    }

private:
    [[noreturn]] void fail(int error) const {
        platform::fs::failFileOperation("Reading the file", path_, error, platform::FileError::Code::readFailed);
    }

    std::filesystem::path path_;
    platform::FileDescriptor descriptor_;
    std::uint64_t size_ = 0;
};

// Reads the file from its start in order, in large reads.
class SequentialReader {
public:
    explicit SequentialReader(const ArchiveFile& file) : file_(file), buffer_(readingBufferSize, '\0') {}

    std::uint64_t position() const { return position_; }

    // The next bytes, valid until the next call.
    std::string_view take(std::size_t length) {
        if (end_ - start_ < length) {
            refill(length);
        }
        std::string_view bytes(buffer_.data() + start_, length);
        start_ += length;
        position_ += length;
        return bytes;
    }

    // Hands the next bytes over in pieces.
    template <typename Consumer>
    void stream(std::uint64_t length, Consumer&& consume) {
        while (length > 0) {
            auto piece = std::min<std::uint64_t>(length, readingBufferSize);
            consume(take(static_cast<std::size_t>(piece)));
            length -= piece;
        }
    }

private:
    void refill(std::size_t length) {
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(start_),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
        end_ -= start_;
        start_ = 0;
        auto fileOffset = position_ + end_;
        end_ += file_.readInto(fileOffset, buffer_.data() + end_, buffer_.size() - end_);
        require(end_ >= length);
    }

    const ArchiveFile& file_;
    std::string buffer_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    std::uint64_t position_ = 0;
};

// The sizes and CRC that a header declares.
struct Declared {
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
};

// What the extra fields of a header say: the zip64 values in place of the 32-bit markers, and whether a Unicode Path
// field names the member otherwise.
class ExtraFields {
public:
    ExtraFields(std::string_view extra, std::string_view name) {
        FieldReader reader(extra);
        while (reader.remaining() > 0) {
            auto tag = reader.take16();
            auto field = reader.bytes(reader.take16());
            if (tag == zip64ExtraTag) {
                require(!zip64_);
                zip64_ = field;
            } else if (tag == unicodePathExtraTag) {
                requireSameName(field, name);
            }
        }
    }

    // The 64-bit values of the fields given as markers, in the order the format stores them.
    void widen(std::uint64_t& size, std::uint64_t& compressedSize, std::uint64_t* offset, std::uint16_t* disk) const {
        if (size != marker32 && compressedSize != marker32 && (offset == nullptr || *offset != marker32) &&
            (disk == nullptr || *disk != marker16)) {
            return;
        }
        require(zip64_.has_value());
        FieldReader reader(*zip64_);
        if (size == marker32) {
            size = reader.take64();
        }
        if (compressedSize == marker32) {
            compressedSize = reader.take64();
        }
        if (offset != nullptr && *offset == marker32) {
            *offset = reader.take64();
        }
        if (disk != nullptr && *disk == marker16) {
            *disk = static_cast<std::uint16_t>(reader.take32() == 0 ? 0 : marker16);
        }
    }

private:
    static void requireSameName(std::string_view field, std::string_view name) {
        FieldReader reader(field);
        reader.skip(1 + 4);
        require(reader.bytes(reader.remaining()) == name);
    }

    std::optional<std::string_view> zip64_;
};

struct Entry {
    std::string_view name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    Declared declared;
    std::uint64_t localHeaderOffset = 0;

    bool isFolder() const { return name.ends_with('/'); }
};

struct DirectoryLocation {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t count = 0;
};

// The zip64 end record that the locator, right before the end record, places.
DirectoryLocation readZip64Location(const ArchiveFile& file, std::string_view locatorBytes,
                                    std::uint64_t recordOffset) {
    FieldReader locator(locatorBytes);
    locator.skip(4);
    require(locator.take32() == 0);
    auto zip64Offset = locator.take64();
    require(locator.take32() == 1);
    require(zip64Offset < recordOffset - zip64LocatorSize);
    auto recordBytes = file.read(zip64Offset, recordOffset - zip64LocatorSize - zip64Offset);
    FieldReader record(recordBytes);
    require(record.take32() == zip64EndRecordSignature);
    auto recordSize = record.take64();
    require(recordSize >= zip64EndRecordLeastSize && recordSize == record.remaining());
    record.skip(4);
    require(record.take32() == 0 && record.take32() == 0);
    auto countOnDisk = record.take64();
    DirectoryLocation location;
    location.count = record.take64();
    require(countOnDisk == location.count);
    location.size = record.take64();
    location.offset = record.take64();
    require(location.offset <= zip64Offset && location.size == zip64Offset - location.offset);
    return location;
}

// Nothing when no end record is near the end of the file, which makes it no zip archive.
std::optional<DirectoryLocation> locateDirectory(const ArchiveFile& file) {
    auto tailStart = file.size() - std::min<std::uint64_t>(file.size(), endRecordSearch);
    auto tail = file.read(tailStart, file.size() - tailStart);
    constexpr char signature[] = {'P', 'K', 5, 6};
    auto found = tail.rfind(std::string_view(signature, sizeof signature));
    if (found == std::string::npos) {
        return std::nullopt;
    }
    auto recordOffset = tailStart + found;
    FieldReader record(std::string_view(tail).substr(found));
    require(record.take32() == endRecordSignature);
    auto disk = record.take16();
    auto directoryDisk = record.take16();
    auto countOnDisk = record.take16();
    auto count = record.take16();
    auto size = record.take32();
    auto offset = record.take32();
    auto commentLength = record.take16();
    require(record.remaining() == commentLength);
    // A record whose comment reaches the end stands well inside what was read, and so does a locator before it.
    auto locator = std::string_view(tail).substr(found - std::min(found, zip64LocatorSize), zip64LocatorSize);
    if (found < zip64LocatorSize || FieldReader(locator).take32() != zip64LocatorSignature) {
        require(disk == 0 && directoryDisk == 0 && countOnDisk == count);
        require(offset <= recordOffset && size == recordOffset - offset);
        return DirectoryLocation{offset, size, count};
    }
    auto location = readZip64Location(file, locator, recordOffset);
    require((disk == 0 || disk == marker16) && (directoryDisk == 0 || directoryDisk == marker16));
    require((countOnDisk == location.count || countOnDisk == marker16) &&
            (count == location.count || count == marker16));
    require((size == location.size || size == marker32) && (offset == location.offset || offset == marker32));
    return location;
}

std::uint32_t fileType(std::uint32_t externalAttributes) {
    return (externalAttributes >> 16) & fileTypeMask;
}

// Unzip writes a member under another name than the one it has where the name holds a control character, 0x7F, 0xFF
// or a backslash, starts with "/" or holds an empty, "." or ".." part; and where it holds bytes above 0x7F that it reads
// as the DOS code page, in a name made on another system than Unix and not marked as UTF-8.
bool isWrittenAsNamed(std::string_view name, std::uint16_t madeBy, std::uint16_t flags) {
    bool keepsHighBytes = (madeBy >> 8) == unixHost || (flags & utf8Name) != 0;
    for (unsigned char byte : name) {
        if (byte < 0x20 || byte == 0x7F || byte == 0xFF || byte == '\\' || (byte > 0x7F && !keepsHighBytes)) {
            return false;
        }
    }
    if (name.ends_with('/')) {
        name.remove_suffix(1);
    }
    while (true) {
        auto part = name.substr(0, name.find('/'));
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (part.size() == name.size()) {
            return true;
        }
        name.remove_prefix(part.size() + 1);
    }
}

// Unzip passes over a member that needs a later version of the format than it reads, or one in the format of VMS
// after a question that it reads no answer to.
bool isReadableVersion(std::uint16_t versionNeeded) {
    return (versionNeeded & 0xFF) <= zip64Version && (versionNeeded >> 8) != vmsHost;
}

Entry readEntry(FieldReader& directory) {
    require(directory.take32() == centralHeaderSignature);
    auto madeBy = directory.take16();
    require(isReadableVersion(directory.take16()));
    Entry entry;
    entry.flags = directory.take16();
    entry.method = directory.take16();
    directory.skip(2 + 2);
    entry.declared.crc = directory.take32();
    entry.declared.compressedSize = directory.take32();
    entry.declared.size = directory.take32();
    auto nameLength = directory.take16();
    auto extraLength = directory.take16();
    auto commentLength = directory.take16();
    auto disk = directory.take16();
    directory.skip(2);
    auto externalAttributes = directory.take32();
    entry.localHeaderOffset = directory.take32();
    entry.name = directory.bytes(nameLength);
    ExtraFields(directory.bytes(extraLength), entry.name)
        .widen(entry.declared.size, entry.declared.compressedSize, &entry.localHeaderOffset, &disk);
    directory.skip(commentLength);

    require(disk == 0);
    require(isWrittenAsNamed(entry.name, madeBy, entry.flags));
    require((entry.flags & encryptionFlags) == 0);
    require(entry.method == stored || entry.method == deflated);
    require(entry.method != stored || entry.declared.compressedSize == entry.declared.size);
    auto type = fileType(externalAttributes);
    require(type == 0 || type == regularFileType || type == folderType);
    require((externalAttributes & volumeLabelAttribute) == 0);
    require(!entry.isFolder() || entry.declared.size == 0);
    return entry;
}

// The entries' names, looked up in a table of their positions, open and twice as large as their count: one allocation
// in all, where a std::unordered_set's node for each name doubles the cost of checking a million tiny members.
class NameTable {
public:
    explicit NameTable(const std::vector<Entry>& entries) : entries_(entries) {
        std::size_t slotCount = 2;
        while (slotCount < 2 * entries.size()) {
            slotCount *= 2;
        }
        slots_.assign(slotCount, empty);
        for (std::size_t index = 0; index < entries.size(); ++index) {
            auto slot = slotOf(entries[index].name);
            require(slots_[slot] == empty);
            slots_[slot] = index;
        }
    }

    bool contains(std::string_view name) const { return slots_[slotOf(name)] != empty; }

private:
    static constexpr std::size_t empty = SIZE_MAX;

    // The slot of the name, or the empty slot where it would go.
    std::size_t slotOf(std::string_view name) const {
        auto mask = slots_.size() - 1;
        auto slot = std::hash<std::string_view>{}(name) & mask;
        while (slots_[slot] != empty && entries_[slots_[slot]].name != name) {
            slot = (slot + 1) & mask;
        }
        return slot;
    }

    const std::vector<Entry>& entries_;
    std::vector<std::size_t> slots_;
};

// Two members of one name would be unpacked in turn to one file, the first or the last of them kept, as each reader
// decides; and no folder can be made where a member is a file, nor a file where it is a folder.
void requireDistinctPaths(const std::vector<Entry>& entries) {
    NameTable names(entries);
    for (const auto& entry : entries) {
        for (auto slash = entry.name.find('/'); slash != std::string_view::npos;
             slash = entry.name.find('/', slash + 1)) {
            require(!names.contains(entry.name.substr(0, slash)));
        }
    }
}

std::vector<Entry> readDirectory(std::string_view bytes, const DirectoryLocation& location) {
    FieldReader directory(bytes);
    // The count the end record declares is held to what the directory's bytes can hold before anything is reserved.
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(location.count, bytes.size() / centralHeaderSize)));
    while (directory.remaining() > 0) {
        entries.push_back(readEntry(directory));
    }
    require(entries.size() == location.count);
    requireDistinctPaths(entries);
    return entries;
}

// Counts what each member's data expand to, and requires it to be what the directory declares.
class Expansion {
public:
    Expansion() {
        if (::inflateInit2(&stream_, -MAX_WBITS) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~Expansion() { ::inflateEnd(&stream_); }
    Expansion(const Expansion&) = delete;
    Expansion& operator=(const Expansion&) = delete;

    void requireDeclared(SequentialReader& reader, const Entry& entry) {
        crc_ = ::crc32(0, nullptr, 0);
        size_ = 0;
        if (entry.method == stored) {
            reader.stream(entry.declared.compressedSize, [this](std::string_view data) { add(data); });
        } else {
            inflate(reader, entry);
        }
        require(size_ == entry.declared.size && crc_ == entry.declared.crc);
    }

private:
    void add(std::string_view data) {
        size_ += data.size();
        crc_ = static_cast<std::uint32_t>(
            ::crc32_z(crc_, reinterpret_cast<const Bytef*>(data.data()), static_cast<z_size_t>(data.size())));
    }

    // The stream must end within the member's data, and never give more than the declared size: counting stops there.
    void inflate(SequentialReader& reader, const Entry& entry) {
        require(::inflateReset(&stream_) == Z_OK);
        int status = Z_OK;
        reader.stream(entry.declared.compressedSize, [&](std::string_view data) {
            stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
            stream_.avail_in = static_cast<uInt>(data.size());
            while (stream_.avail_in > 0 && status == Z_OK) {
                stream_.next_out = reinterpret_cast<Bytef*>(output_.data());
                stream_.avail_out = static_cast<uInt>(output_.size());
                status = ::inflate(&stream_, Z_NO_FLUSH);
                add(std::string_view(output_.data(), output_.size() - stream_.avail_out));
                require(size_ <= entry.declared.size);
            }
        });
        if (status == Z_MEM_ERROR) {
            throw std::bad_alloc();
        }
        require(status == Z_STREAM_END);
    }

    z_stream stream_{};
    std::string output_ = std::string(inflatingBufferSize, '\0');
    std::uint32_t crc_ = 0;
    std::uint64_t size_ = 0;
};

// The local header, which must say what the directory entry says; the CRC and sizes may be left out (zero) where a
// data descriptor follows the data.
void requireAgreeingLocalHeader(SequentialReader& reader, const Entry& entry) {
    FieldReader header(reader.take(localHeaderSize));
    require(header.take32() == localHeaderSignature);
    header.skip(2);
    require(header.take16() == entry.flags && header.take16() == entry.method);
    header.skip(2 + 2);
    Declared local;
    local.crc = header.take32();
    local.compressedSize = header.take32();
    local.size = header.take32();
    auto nameLength = header.take16();
    auto extraLength = header.take16();
    require(reader.take(nameLength) == entry.name);
    ExtraFields(reader.take(extraLength), entry.name).widen(local.size, local.compressedSize, nullptr, nullptr);
    bool mayLeaveOut = (entry.flags & followedByDescriptor) != 0;
    auto agrees = [mayLeaveOut](std::uint64_t value, std::uint64_t declared) {
        return value == declared || (mayLeaveOut && value == 0);
    };
    require(agrees(local.crc, entry.declared.crc) && agrees(local.compressedSize, entry.declared.compressedSize) &&
            agrees(local.size, entry.declared.size));
}

// What lies between a member's data and the next header: nothing, or the data descriptor that its flags announce,
// with or without its signature, with 4- or 8-byte sizes, saying what the directory says.
void requireDescriptor(SequentialReader& reader, const Entry& entry, std::uint64_t length) {
    if ((entry.flags & followedByDescriptor) == 0) {
        require(length == 0);
        return;
    }
    require(length == 12 || length == 16 || length == 20 || length == 24);
    FieldReader descriptor(reader.take(static_cast<std::size_t>(length)));
    if (length == 16 || length == 24) {
        require(descriptor.take32() == dataDescriptorSignature);
    }
    auto sizeWidth = descriptor.remaining() == 12 ? 4 : 8;
    require(descriptor.take32() == entry.declared.crc);
    require(descriptor.take(sizeWidth) == entry.declared.compressedSize);
    require(descriptor.take(sizeWidth) == entry.declared.size);
}

// Reads every member in the order of the directory, from the start of the file to the directory.
void requireTiledMembers(const ArchiveFile& file, const std::vector<Entry>& entries, std::uint64_t directoryOffset) {
    SequentialReader reader(file);
    Expansion expansion;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const auto& entry = entries[index];
        auto next = index + 1 < entries.size() ? entries[index + 1].localHeaderOffset : directoryOffset;
        require(reader.position() == entry.localHeaderOffset && next <= directoryOffset);
        requireAgreeingLocalHeader(reader, entry);
        require(reader.position() <= next && entry.declared.compressedSize <= next - reader.position());
        expansion.requireDeclared(reader, entry);
        requireDescriptor(reader, entry, next - reader.position());
    }
    require(reader.position() == directoryOffset);
}

std::uint64_t saturatingSum(std::uint64_t left, std::uint64_t right) {
    return right > UINT64_MAX - left ? UINT64_MAX : left + right;
}

std::string megabytes(std::uint64_t bytes) {
    return std::to_string(bytes / (1 << 20) + (bytes % (1 << 20) != 0 ? 1 : 0)) + " MB";
}

struct Totals {
    std::uint64_t compressedSize = 0;
    std::uint64_t expandedSize = 0;
};

Totals totalsOf(const std::vector<Entry>& entries) {
    Totals totals;
    for (const auto& entry : entries) {
        totals.compressedSize = saturatingSum(totals.compressedSize, entry.declared.compressedSize);
        totals.expandedSize = saturatingSum(totals.expandedSize, entry.declared.size);
    }
    return totals;
}

std::vector<DocumentArchiveExpansion::Member> membersOf(const std::vector<Entry>& entries) {
    std::vector<DocumentArchiveExpansion::Member> members;
    members.reserve(entries.size());
    for (const auto& entry : entries) {
        members.push_back({std::string(entry.name), entry.declared.size});
    }
    return members;
}

// Checks the archive under the bound and returns what the bound allows it; fills the contents, where asked for, once
// the archive has passed.
std::uint64_t checkArchive(const std::filesystem::path& archive, const GenerousBound& bound,
                           DocumentArchiveExpansion::Contents* contents) {
    ArchiveFile file(archive);
    auto refusal = [&](const std::string& reason) { return RefusedDocumentError(archive, "is not unpacked: " + reason); };
    try {
        auto location = locateDirectory(file);
        if (!location) {
            return bound.allowedFor(0);
        }
        auto directory = file.read(location->offset, location->size);
        auto entries = readDirectory(directory, *location);
        auto totals = totalsOf(entries);
        auto allowedSize = bound.allowedFor(totals.compressedSize);
        // The declared sizes are held to the bound before any data are expanded, and the data to the declared sizes,
        // so that expanding costs no more than the bound allows.
        if (totals.expandedSize > allowedSize) {
            throw refusal("its document files expand from " + megabytes(totals.compressedSize) + " to more than " +
                          megabytes(totals.expandedSize) + ", far more than any document needs.");
        }
        requireTiledMembers(file, entries, location->offset);
        if (contents != nullptr) {
            *contents = {membersOf(entries), totals.compressedSize, totals.expandedSize, allowedSize};
        }
        return allowedSize;
    } catch (const Damaged&) {
        throw refusal("its table of contents is damaged, or its document files are stored in an unknown way.");
    }
}

} // namespace

std::uint64_t DocumentArchiveExpansion::requireModestExpansion(const std::filesystem::path& archive) {
    return checkArchive(archive, bound, nullptr);
}

DocumentArchiveExpansion::Contents DocumentArchiveExpansion::check(const std::filesystem::path& archive,
                                                                   const GenerousBound& expansionBound) {
    Contents contents;
    contents.allowedSize = checkArchive(archive, expansionBound, &contents);
    return contents;
}

} // namespace quarveltool
