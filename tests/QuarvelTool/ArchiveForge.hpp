#pragma once

// Forges zip archives for the tests of what dump unpacks: by default a valid archive that unzip extracts without a
// word, and field by field anything else. forge() names every field it writes, so that a test changes any of them
// afterwards by name: "local[1].method", "central[0].externalAttributes", "descriptor[0].crc", "end.entries".
// Members are numbered by their place in the directory, whatever the order of their local headers.

#include "QuarvelTool/DeflatedZip.hpp"

#include "Platform/FileSystem.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fixture {

// Raw deflate data of the bytes, as zip members hold them.
inline std::string deflateRaw(std::string_view bytes) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string output(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    deflate(&stream, Z_FINISH);
    output.resize(stream.total_out);
    deflateEnd(&stream);
    return output;
}

inline std::uint32_t crc32Of(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The little-endian bytes of a value, as every number of a zip archive is written.
inline std::string littleEndian(std::uint64_t value, std::size_t width) {
    std::string bytes;
    for (std::size_t index = 0; index < width; ++index) {
        bytes += static_cast<char>((value >> (8 * index)) & 0xFF);
    }
    return bytes;
}

// One extra field: its tag, the length of its data and the data.
inline std::string extraField(std::uint16_t tag, std::string_view data) {
    return littleEndian(tag, 2) + littleEndian(data.size(), 2) + std::string(data);
}

// Info-ZIP's Unix owners field of version 1: a user and a group of the sizes given, their bytes zero, in a field of
// `length` bytes, cut or padded with zeros to it.
inline std::string unixOwnersField(std::uint8_t userSize, std::uint8_t groupSize, std::size_t length) {
    std::string data = "\x01" + std::string(1, static_cast<char>(userSize)) + std::string(userSize, '\0') +
                       std::string(1, static_cast<char>(groupSize)) + std::string(groupSize, '\0');
    data.resize(length, '\0');
    return extraField(0x7875, data);
}

// A Unicode Path extra field giving `name` to a header whose own name is `headerName`.
inline std::string unicodePathField(std::string_view headerName, std::string_view name) {
    return extraField(0x7075, "\x01" + littleEndian(crc32Of(headerName), 4) + std::string(name));
}

// The data descriptor that follows a member's data, if any, by its length: without or with its signature, with
// sizes of 4 or 8 bytes.
enum class DataDescriptor { none, bytes12, bytes16, bytes20, bytes24 };

inline std::size_t lengthOf(DataDescriptor descriptor) {
    constexpr std::size_t lengths[] = {0, 12, 16, 20, 24};
    return lengths[static_cast<std::size_t>(descriptor)];
}

inline constexpr std::uint32_t regularFileMode = 0100644;
inline constexpr std::uint32_t folderMode = 040755;

struct ForgedMember {
    std::string name;
    // What the member expands to.
    std::string content;
    std::uint16_t method = deflatedMethod;
    // What is stored as the member's data; by default the content, deflated where the method says so.
    std::optional<std::string> data;
    // What the data expand to where the content is too large to hold; by default the content's size and CRC.
    struct Expansion {
        std::uint64_t size = 0;
        std::uint32_t crc = 0;
    };
    std::optional<Expansion> expandsTo;
    // Bit 3 is added with a data descriptor.
    std::uint16_t flags = 0;
    DataDescriptor descriptor = DataDescriptor::none;
    // The sizes, and the offset in the directory, are given in zip64 extra fields of both headers.
    bool zip64 = false;
    // The system the member was made on in the high byte, its version of the format in the low one: Unix by default.
    std::uint16_t versionMadeBy = (3 << 8) | 30;
    // The Unix mode in the upper 16 bits, the MS-DOS attributes in the lowest byte.
    std::uint32_t externalAttributes = regularFileMode << 16;
    std::uint16_t internalAttributes = 0;
    // Extra fields of each header, after the zip64 one.
    std::string localExtra;
    std::string centralExtra;
    // Bytes between the member's data (and descriptor) and the next record.
    std::string gapAfter;
    // The member has no local header of its own: its directory entry points at that member's.
    std::optional<std::size_t> sharesLocalOf;

    std::string storedData() const { return data ? *data : method == deflatedMethod ? deflateRaw(content) : content; }
    std::uint64_t size() const { return expandsTo ? expandsTo->size : content.size(); }
    std::uint32_t crc() const { return expandsTo ? expandsTo->crc : crc32Of(content); }
};

inline ForgedMember forgedFile(std::string name, std::string content, std::uint16_t method = deflatedMethod) {
    ForgedMember member;
    member.name = std::move(name);
    member.content = std::move(content);
    member.method = method;
    return member;
}

inline ForgedMember forgedFolder(std::string name) {
    auto folder = forgedFile(std::move(name), "", storedMethod);
    folder.externalAttributes = (folderMode << 16) | 0x10;
    return folder;
}

// What so many mebibytes of zeros are: their size and CRC.
inline ForgedMember::Expansion zerosExpansion(std::uint64_t mebibytes) {
    auto mebibyteCrc = crc32Of(std::string(mebibyte, '\0'));
    uLong crc = 0;
    for (std::uint64_t count = 0; count < mebibytes; ++count) {
        crc = crc32_combine(crc, mebibyteCrc, mebibyte);
    }
    return {.size = mebibytes * mebibyte, .crc = static_cast<std::uint32_t>(crc)};
}

// A deflated member of so many mebibytes of zeros, its data the repeated blocks of deflatedZeros.
inline ForgedMember deflatedZerosMember(std::string name, std::uint64_t mebibytes) {
    auto member = forgedFile(std::move(name), "");
    member.data = mebibytes == 1024 ? gibibyteOfDeflatedZeros() : deflatedZeros(mebibytes);
    member.expandsTo = zerosExpansion(mebibytes);
    return member;
}

// A stored member of so many mebibytes of zeros, as a bitmap that does not compress stands for.
inline ForgedMember storedZerosMember(std::string name, std::uint64_t mebibytes) {
    auto member = forgedFile(std::move(name), "", storedMethod);
    member.data = std::string(mebibytes * mebibyte, '\0');
    member.expandsTo = zerosExpansion(mebibytes);
    return member;
}

// A field as forged: where it starts in the archive and how many bytes it takes. Numbers take 2, 4 or 8 bytes;
// names, extra fields, data and comments as many as they hold; a record's own name ("local[1]") takes none.
struct ForgedField {
    std::string name;
    std::size_t offset = 0;
    std::size_t width = 0;
    bool isNumber = false;
};

class ForgedArchive {
public:
    std::string bytes;
    std::vector<ForgedField> fields;

    const ForgedField& field(std::string_view name) const {
        auto found = std::ranges::find(fields, name, &ForgedField::name);
        if (found == fields.end()) {
            throw std::out_of_range("The archive has no field " + std::string(name));
        }
        return *found;
    }

    std::size_t offsetOf(std::string_view name) const { return field(name).offset; }

    std::uint64_t get(std::string_view name) const {
        const auto& found = field(name);
        std::uint64_t value = 0;
        for (std::size_t index = found.width; index-- > 0;) {
            value = (value << 8) | static_cast<unsigned char>(bytes[found.offset + index]);
        }
        return value;
    }

    // Writes the value over a number, truncated to its width.
    ForgedArchive& set(std::string_view name, std::uint64_t value) {
        const auto& found = field(name);
        bytes.replace(found.offset, found.width, littleEndian(value, found.width));
        return *this;
    }

    // Writes other bytes of the same length over a name, an extra field, data or a comment.
    ForgedArchive& setBytes(std::string_view name, std::string_view value) {
        const auto& found = field(name);
        if (value.size() != found.width) {
            throw std::length_error("The field " + std::string(name) + " is not as long as " + std::string(value));
        }
        bytes.replace(found.offset, found.width, value);
        return *this;
    }

    void write(const std::filesystem::path& path) const { platform::fs::writeFile(path, bytes); }

    void appendNumber(std::string name, std::uint64_t value, std::size_t width) {
        fields.push_back({std::move(name), bytes.size(), width, true});
        bytes += littleEndian(value, width);
    }

    void appendBytes(std::string name, std::string_view value) {
        fields.push_back({std::move(name), bytes.size(), value.size(), false});
        bytes += value;
    }
};

struct ArchiveForge {
    explicit ArchiveForge(std::vector<ForgedMember> members) : members(std::move(members)) {}

    std::vector<ForgedMember> members;
    std::string before;
    // A zip64 end record and its locator precede the end record, which then leaves its counts, size and offset to
    // them (0xFFFF and 0xFFFFFFFF).
    bool zip64End = false;
    std::string comment;
    // Bytes after the end record's comment.
    std::string after;
    // The order of the local headers by member; by default the directory's.
    std::vector<std::size_t> localOrder;

    ForgedArchive forge() const {
        ForgedArchive archive;
        // The data that members give are copied into the archive from where they are, once.
        std::vector<std::string> madeData(members.size());
        std::vector<std::string_view> data;
        for (std::size_t index = 0; index < members.size(); ++index) {
            const auto& member = members[index];
            madeData[index] = member.data ? "" : member.storedData();
            data.push_back(member.data ? std::string_view(*member.data) : madeData[index]);
        }
        archive.bytes.reserve(sizeBound(data));
        archive.bytes.append(before);
        std::vector<std::size_t> localOffsets(members.size(), 0);
        for (auto index : orderOfLocalHeaders()) {
            localOffsets[index] = archive.bytes.size();
            appendLocalHeader(archive, index, data[index]);
        }
        auto directoryOffset = archive.bytes.size();
        for (std::size_t index = 0; index < members.size(); ++index) {
            auto owner = members[index].sharesLocalOf.value_or(index);
            appendCentralHeader(archive, index, data[index], localOffsets[owner]);
        }
        appendEnd(archive, directoryOffset, archive.bytes.size() - directoryOffset);
        archive.bytes += after;
        return archive;
    }

private:
    static constexpr std::uint16_t madeOnUnix = (3 << 8) | 30;
    static constexpr std::uint16_t dosDate = (1 << 5) | 1;
    static constexpr std::uint32_t beyond32Bits = 0xFFFFFFFF;

    // The room the archive takes, a little more where records are left out, so that the bytes are not moved as they
    // grow.
    std::size_t sizeBound(const std::vector<std::string_view>& data) const {
        constexpr std::size_t recordsOfAMember = 30 + 20 + 24 + 46 + 28;
        constexpr std::size_t endRecords = 56 + 20 + 22;
        auto bytes = before.size() + endRecords + comment.size() + after.size();
        for (std::size_t index = 0; index < members.size(); ++index) {
            const auto& member = members[index];
            bytes += recordsOfAMember + 2 * member.name.size() + member.localExtra.size() + member.centralExtra.size() +
                     member.gapAfter.size() + data[index].size();
        }
        return bytes;
    }

    std::vector<std::size_t> orderOfLocalHeaders() const {
        if (!localOrder.empty()) {
            return localOrder;
        }
        std::vector<std::size_t> order;
        for (std::size_t index = 0; index < members.size(); ++index) {
            if (!members[index].sharesLocalOf) {
                order.push_back(index);
            }
        }
        return order;
    }

    static std::string recordName(const char* record, std::size_t index) {
        return std::string(record) + "[" + std::to_string(index) + "]";
    }

    // From "version needed" to "date", alike in both headers.
    static void appendCommonFields(ForgedArchive& archive, const std::string& record, const ForgedMember& member) {
        archive.appendNumber(record + ".versionNeeded", member.zip64 ? 45 : 20, 2);
        auto flags = member.flags | (member.descriptor == DataDescriptor::none ? 0 : 8);
        archive.appendNumber(record + ".flags", flags, 2);
        archive.appendNumber(record + ".method", member.method, 2);
        archive.appendNumber(record + ".time", 0, 2);
        archive.appendNumber(record + ".date", dosDate, 2);
    }

    // Where a descriptor follows, the local header gives the CRC and sizes as 0, as the writers of real documents do.
    void appendLocalHeader(ForgedArchive& archive, std::size_t index, std::string_view data) const {
        const auto& member = members[index];
        auto record = recordName("local", index);
        bool hasDescriptor = member.descriptor != DataDescriptor::none;
        std::uint64_t compressedSize = hasDescriptor ? 0 : data.size();
        std::uint64_t size = hasDescriptor ? 0 : member.size();
        archive.appendBytes(record, "");
        archive.appendNumber(record + ".signature", 0x04034b50, 4);
        appendCommonFields(archive, record, member);
        archive.appendNumber(record + ".crc", hasDescriptor ? 0 : member.crc(), 4);
        archive.appendNumber(record + ".compressedSize", member.zip64 ? beyond32Bits : compressedSize, 4);
        archive.appendNumber(record + ".size", member.zip64 ? beyond32Bits : size, 4);
        archive.appendNumber(record + ".nameLength", member.name.size(), 2);
        archive.appendNumber(record + ".extraLength", (member.zip64 ? 20 : 0) + member.localExtra.size(), 2);
        archive.appendBytes(record + ".name", member.name);
        if (member.zip64) {
            archive.appendNumber(record + ".zip64.tag", 1, 2);
            archive.appendNumber(record + ".zip64.length", 16, 2);
            archive.appendNumber(record + ".zip64.size", size, 8);
            archive.appendNumber(record + ".zip64.compressedSize", compressedSize, 8);
        }
        archive.appendBytes(record + ".extra", member.localExtra);
        archive.appendBytes(record + ".data", data);
        appendDescriptor(archive, index, data);
        archive.appendBytes(recordName("gap", index), member.gapAfter);
    }

    void appendDescriptor(ForgedArchive& archive, std::size_t index, std::string_view data) const {
        const auto& member = members[index];
        auto length = lengthOf(member.descriptor);
        if (length == 0) {
            return;
        }
        auto record = recordName("descriptor", index);
        if (length == 16 || length == 24) {
            archive.appendNumber(record + ".signature", 0x08074b50, 4);
        }
        std::size_t width = length >= 20 ? 8 : 4;
        archive.appendNumber(record + ".crc", member.crc(), 4);
        archive.appendNumber(record + ".compressedSize", data.size(), width);
        archive.appendNumber(record + ".size", member.size(), width);
    }

    void appendCentralHeader(ForgedArchive& archive, std::size_t index, std::string_view data,
                             std::size_t localOffset) const {
        const auto& member = members[index];
        auto record = recordName("central", index);
        archive.appendBytes(record, "");
        archive.appendNumber(record + ".signature", 0x02014b50, 4);
        archive.appendNumber(record + ".versionMadeBy", member.versionMadeBy, 2);
        appendCommonFields(archive, record, member);
        archive.appendNumber(record + ".crc", member.crc(), 4);
        archive.appendNumber(record + ".compressedSize", member.zip64 ? beyond32Bits : data.size(), 4);
        archive.appendNumber(record + ".size", member.zip64 ? beyond32Bits : member.size(), 4);
        archive.appendNumber(record + ".nameLength", member.name.size(), 2);
        archive.appendNumber(record + ".extraLength", (member.zip64 ? 28 : 0) + member.centralExtra.size(), 2);
        archive.appendNumber(record + ".commentLength", 0, 2);
        archive.appendNumber(record + ".diskStart", 0, 2);
        archive.appendNumber(record + ".internalAttributes", member.internalAttributes, 2);
        archive.appendNumber(record + ".externalAttributes", member.externalAttributes, 4);
        archive.appendNumber(record + ".offset", member.zip64 ? beyond32Bits : localOffset, 4);
        archive.appendBytes(record + ".name", member.name);
        if (member.zip64) {
            archive.appendNumber(record + ".zip64.tag", 1, 2);
            archive.appendNumber(record + ".zip64.length", 24, 2);
            archive.appendNumber(record + ".zip64.size", member.size(), 8);
            archive.appendNumber(record + ".zip64.compressedSize", data.size(), 8);
            archive.appendNumber(record + ".zip64.offset", localOffset, 8);
        }
        archive.appendBytes(record + ".extra", member.centralExtra);
    }

    void appendEnd(ForgedArchive& archive, std::size_t directoryOffset, std::size_t directorySize) const {
        if (zip64End) {
            auto recordOffset = archive.bytes.size();
            archive.appendBytes("zip64End", "");
            archive.appendNumber("zip64End.signature", 0x06064b50, 4);
            archive.appendNumber("zip64End.recordSize", 44, 8);
            archive.appendNumber("zip64End.versionMadeBy", madeOnUnix, 2);
            archive.appendNumber("zip64End.versionNeeded", 45, 2);
            archive.appendNumber("zip64End.disk", 0, 4);
            archive.appendNumber("zip64End.directoryDisk", 0, 4);
            archive.appendNumber("zip64End.entriesOnDisk", members.size(), 8);
            archive.appendNumber("zip64End.entries", members.size(), 8);
            archive.appendNumber("zip64End.directorySize", directorySize, 8);
            archive.appendNumber("zip64End.directoryOffset", directoryOffset, 8);
            archive.appendNumber("locator.signature", 0x07064b50, 4);
            archive.appendNumber("locator.disk", 0, 4);
            archive.appendNumber("locator.recordOffset", recordOffset, 8);
            archive.appendNumber("locator.disks", 1, 4);
        }
        archive.appendBytes("end", "");
        archive.appendNumber("end.signature", 0x06054b50, 4);
        archive.appendNumber("end.disk", 0, 2);
        archive.appendNumber("end.directoryDisk", 0, 2);
        archive.appendNumber("end.entriesOnDisk", zip64End ? 0xFFFF : members.size(), 2);
        archive.appendNumber("end.entries", zip64End ? 0xFFFF : members.size(), 2);
        archive.appendNumber("end.directorySize", zip64End ? beyond32Bits : directorySize, 4);
        archive.appendNumber("end.directoryOffset", zip64End ? beyond32Bits : directoryOffset, 4);
        archive.appendNumber("end.commentLength", comment.size(), 2);
        archive.appendBytes("end.comment", comment);
    }
};

} // namespace fixture
