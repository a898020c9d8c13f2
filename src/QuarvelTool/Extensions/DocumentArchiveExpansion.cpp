#include "QuarvelTool/Extensions/DocumentArchiveExpansion.hpp"

#include "QuarvelTool/Extensions/ArchiveExpansion.hpp"
#include "QuarvelTool/Extensions/ArchiveNames.hpp"
#include "QuarvelTool/Extensions/ArchiveReading.hpp"
#include "QuarvelTool/Extensions/UnzipSelection.hpp"
#include "QuarvelTool/Models/RefusedArchiveError.hpp"

#include "QuarvelKit/Models/Path.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarveltool {

namespace {

using archive::ArchiveDamage;
using archive::ArchiveFile;
using archive::FieldReader;
using archive::require;
using archive::SequentialReader;
using enum DocumentArchiveRule;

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
constexpr std::uint16_t unixOwnersExtraTag = 0x7875;
constexpr std::uint32_t marker32 = 0xFFFFFFFF;
constexpr std::uint16_t marker16 = 0xFFFF;
// Unzip looks for the end record within the last 66,000 bytes of the file; the check reads further back, so that it
// finds no record that unzip would not, and the zip64 end record before it.
constexpr std::uint64_t endRecordReach = 66'000;
constexpr std::size_t tailSize = std::size_t{128} << 10;
// The longest member name a refusal quotes.
constexpr std::size_t quotedNameLength = 200;

enum Flag : std::uint16_t {
    encrypted = 1 << 0,
    // Bits 1 and 2: how hard a deflated member was compressed, or the options of older methods.
    compressionOptions = 3 << 1,
    followedByDescriptor = 1 << 3,
    stronglyEncrypted = 1 << 6,
    utf8Name = 1 << 11,
    directoryEncrypted = 1 << 13,
};
constexpr std::uint16_t encryptionFlags = encrypted | stronglyEncrypted | directoryEncrypted;

enum Method : std::uint16_t { stored = 0, deflated = 8 };

constexpr std::uint8_t vmsHost = 2;
constexpr std::uint8_t theosHost = 18;
// The systems whose members unzip gives the mode in the attributes' upper half, or, where that is zero, a mode it
// finds in an extra field.
constexpr std::uint8_t unixLikeHosts[] = {vmsHost, 3, 5, 12, 13, 16, 17, theosHost, 30};
// The highest version of the format that stored and deflated members need, with zip64.
constexpr std::uint8_t zip64Version = 45;
// The MS-DOS attribute of a volume label, which unzip passes over.
constexpr std::uint32_t volumeLabelAttribute = 0x08;
constexpr std::uint32_t fileTypeMask = 0170000;
constexpr std::uint32_t regularFileType = 0100000;
constexpr std::uint32_t folderType = 0040000;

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
    ExtraFields(std::string_view extra, std::string_view name, std::uint16_t flags) {
        FieldReader reader(extra, extraFields);
        bool isFirstUnicodePath = true;
        while (reader.remaining() > 0) {
            auto tag = reader.take16();
            auto field = reader.bytes(reader.take16());
            if (tag == zip64ExtraTag) {
                require(!zip64_, extraFields);
                zip64_ = field;
            } else if (tag == unicodePathExtraTag) {
                requireSameName(field, name);
                hasUnicodePathUnzipTakes_ |=
                    isFirstUnicodePath && (flags & utf8Name) == 0 && isTakenByUnzip(field, name);
                isFirstUnicodePath = false;
            } else if (tag == unixOwnersExtraTag) {
                requireOwnersWithin(field);
            }
        }
    }

    // Whether unzip takes the first Unicode Path field, as it does where the field is of version 1 and its CRC is the
    // name's, and where the flags do not mark the name as UTF-8 already. Taking it has unzip read every data descriptor
    // that follows as one with sizes of 8 bytes, until the next header with extra fields.
    bool hasUnicodePathUnzipTakes() const { return hasUnicodePathUnzipTakes_; }

    // The 64-bit values of the fields given as markers, in the order the format stores them.
    void widen(std::uint64_t& size, std::uint64_t& compressedSize, std::uint64_t* offset, std::uint16_t* disk) const {
        if (size != marker32 && compressedSize != marker32 && (offset == nullptr || *offset != marker32) &&
            (disk == nullptr || *disk != marker16)) {
            return;
        }
        require(zip64_.has_value(), extraFields);
        FieldReader reader(*zip64_, extraFields);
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
        FieldReader reader(field, unicodePath);
        reader.skip(1 + 4);
        require(reader.bytes(reader.remaining()) == name, unicodePath);
    }

    // Info-ZIP's Unix owners, of version 1 and at least 7 bytes, which unzip reads: a version, the user's size and
    // bytes, the group's size and bytes. Some versions of unzip read both where their sizes say, whatever the field's
    // length, past the field's end and the memory that holds it.
    static void requireOwnersWithin(std::string_view field) {
        constexpr std::size_t leastLengthUnzipReads = 7;
        if (field.size() < leastLengthUnzipReads || field[0] != 1) {
            return;
        }
        FieldReader owners(field.substr(1), extraFields);
        owners.skip(owners.take(1));
        owners.skip(owners.take(1));
    }

    static bool isTakenByUnzip(std::string_view field, std::string_view name) {
        FieldReader reader(field, unicodePath);
        auto version = reader.take(1);
        auto crc = ::crc32(0, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
        return version <= 1 && reader.take32() == crc;
    }

    std::optional<std::string_view> zip64_;
    bool hasUnicodePathUnzipTakes_ = false;
};

// A directory entry; its name lies in the directory's names.
struct Entry {
    std::size_t nameStart = 0;
    std::uint16_t nameLength = 0;
    std::uint16_t madeBy = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    Declared declared;
    std::uint64_t localHeaderOffset = 0;
    // Unzip takes a Unicode Path field of the entry (ExtraFields::hasUnicodePathUnzipTakes).
    bool hasUnicodePathUnzipTakes = false;
    bool nameHasBytesBeyondAscii = false;
    // Unzip may extract the member (UnzipSelection::mayExtract): its name is held to how unzip spells it, and the
    // member's records are kept for unzip to read.
    bool mayBeExtracted = true;
};

// The entries in the order of the directory, and their names one after the other, which the check's contents share.
struct Directory {
    std::vector<Entry> entries;
    std::shared_ptr<std::string> names = std::make_shared<std::string>();
    // Unzip takes a Unicode Path field of some entry.
    bool hasUnicodePathUnzipTakes = false;

    std::string_view nameOf(const Entry& entry) const {
        return std::string_view(*names).substr(entry.nameStart, entry.nameLength);
    }
};

// Where the directory lies, and how many entries the end records count.
struct DirectoryLocation {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t count = 0;
};

// The end record as read, before the zip64 records replace its markers.
struct EndRecord {
    std::uint16_t disk = 0;
    std::uint16_t directoryDisk = 0;
    std::uint16_t countOnDisk = 0;
    std::uint16_t count = 0;
    std::uint32_t directorySize = 0;
    std::uint32_t directoryOffset = 0;
};

// The end record's comment reaches the end of the file, or is followed by nothing but zeros, as streaming writers pad
// an archive to their block size; unzip finds the record only within its reach of the end.
EndRecord readEndRecord(std::string_view bytes, std::uint64_t bytesToTheEnd) {
    require(bytesToTheEnd <= endRecordReach, endRecord);
    FieldReader record(bytes, endRecord);
    require(record.take32() == endRecordSignature, endRecord);
    EndRecord read;
    read.disk = record.take16();
    read.directoryDisk = record.take16();
    read.countOnDisk = record.take16();
    read.count = record.take16();
    read.directorySize = record.take32();
    read.directoryOffset = record.take32();
    record.skip(record.take16());
    auto padding = record.bytes(record.remaining());
    require(std::ranges::all_of(padding, [](char byte) { return byte == '\0'; }), endRecord);
    return read;
}

// The zip64 end record that the locator, right before the end record, places within the tail of the file.
DirectoryLocation readZip64Location(std::string_view tail, std::uint64_t tailStart, std::size_t locatorInTail) {
    FieldReader locator(tail.substr(locatorInTail, zip64LocatorSize), zip64EndRecord);
    locator.skip(4);
    require(locator.take32() == 0, singleDisk);
    auto recordOffset = locator.take64();
    require(locator.take32() == 1, singleDisk);
    require(recordOffset >= tailStart && recordOffset - tailStart < locatorInTail, zip64EndRecord);
    auto recordInTail = static_cast<std::size_t>(recordOffset - tailStart);
    FieldReader record(tail.substr(recordInTail, locatorInTail - recordInTail), zip64EndRecord);
    require(record.take32() == zip64EndRecordSignature, zip64EndRecord);
    auto recordSize = record.take64();
    require(recordSize >= zip64EndRecordLeastSize && recordSize == record.remaining(), zip64EndRecord);
    record.skip(4);
    require(record.take32() == 0 && record.take32() == 0, singleDisk);
    auto countOnDisk = record.take64();
    DirectoryLocation location;
    location.count = record.take64();
    require(countOnDisk == location.count, singleDisk);
    location.size = record.take64();
    location.offset = record.take64();
    require(location.offset <= recordOffset && location.size == recordOffset - location.offset, directoryPlace);
    return location;
}

// An end record that leaves values to the zip64 end record gives them as markers, or as they are.
void requireAgreeing(const EndRecord& record, const DirectoryLocation& location) {
    require((record.disk == 0 || record.disk == marker16) &&
                (record.directoryDisk == 0 || record.directoryDisk == marker16),
            singleDisk);
    require((record.countOnDisk == location.count || record.countOnDisk == marker16) &&
                (record.count == location.count || record.count == marker16) &&
                (record.directorySize == location.size || record.directorySize == marker32) &&
                (record.directoryOffset == location.offset || record.directoryOffset == marker32),
            zip64EndRecord);
}

// Nothing when no end record is near the end of the file, which makes it no zip archive. Unzip reads the end record
// and the zip64 records from the tail, which is kept from then on.
std::optional<DirectoryLocation> locateDirectory(ArchiveFile& file) {
    auto tail = file.tail(tailSize);
    auto tailStart = file.size() - tail.size();
    constexpr char signature[] = {'P', 'K', 5, 6};
    auto found = tail.rfind(std::string_view(signature, sizeof signature));
    if (found == std::string::npos) {
        return std::nullopt;
    }
    file.keepRead(tailStart, tail);
    auto record = readEndRecord(std::string_view(tail).substr(found), tail.size() - found);
    auto recordOffset = tailStart + found;
    if (found < zip64LocatorSize ||
        FieldReader(std::string_view(tail).substr(found - zip64LocatorSize), zip64EndRecord).take32() !=
            zip64LocatorSignature) {
        require(record.disk == 0 && record.directoryDisk == 0 && record.countOnDisk == record.count, singleDisk);
        require(record.directoryOffset <= recordOffset && record.directorySize == recordOffset - record.directoryOffset,
                directoryPlace);
        return DirectoryLocation{record.directoryOffset, record.directorySize, record.count};
    }
    auto location = readZip64Location(tail, tailStart, found - zip64LocatorSize);
    requireAgreeing(record, location);
    return location;
}

std::uint32_t fileType(std::uint32_t attributes) {
    return (attributes >> 16) & fileTypeMask;
}

bool isUnixLike(std::uint8_t host) {
    return std::ranges::find(unixLikeHosts, host) != std::end(unixLikeHosts);
}

// The mode unzip takes from the attributes of a member of a Unix-like system; of THEOS, without the type bits that
// are not a folder's.
std::uint32_t unixLikeMode(std::uint8_t host, std::uint32_t attributes) {
    if (host == theosHost) {
        attributes &= 0xF1FFFFFF;
        if ((attributes & 0xF0000000) != 0x40000000) {
            attributes &= 0x01FFFFFF;
        }
    }
    return attributes >> 16;
}

// Unzip passes over a member that needs a later version of the format than it reads, or one in the format of VMS
// after a question that it reads no answer to.
bool isReadableVersion(std::uint16_t versionNeeded) {
    return (versionNeeded & 0xFF) <= zip64Version && (versionNeeded >> 8) != vmsHost;
}

// A member is a regular file or a folder by its attributes as unzip reads them; a member of a Unix-like system whose
// attributes give no mode at all takes its mode from an extra field, which the check does not read.
void requireFileOrFolder(std::uint16_t madeBy, std::uint32_t attributes, bool hasExtraFields) {
    auto type = fileType(attributes);
    require(type == 0 || type == regularFileType || type == folderType, memberType);
    require((attributes & volumeLabelAttribute) == 0, memberType);
    auto host = archive::hostOf(madeBy);
    require(!(isUnixLike(host) && unixLikeMode(host, attributes) == 0 && hasExtraFields), typeInExtraField);
}

// The entry's fields beyond its name, checked once the name is known, so that a refusal names the member; whether
// unzip may extract the member follows from its name and origin.
void requireReadableEntry(FieldReader& header, Entry& entry, std::string_view name, std::string_view extra,
                          const UnzipSelection& selection) {
    auto madeBy = header.take16();
    entry.madeBy = madeBy;
    require(isReadableVersion(header.take16()), formatVersion);
    entry.flags = header.take16();
    entry.method = header.take16();
    header.skip(2 + 2);
    entry.declared.crc = header.take32();
    entry.declared.compressedSize = header.take32();
    entry.declared.size = header.take32();
    header.skip(2 + 2 + 2);
    auto disk = header.take16();
    auto internalAttributes = header.take16();
    auto attributes = archive::effectiveAttributes(header.take32(), internalAttributes);
    entry.localHeaderOffset = header.take32();
    ExtraFields fields(extra, name, entry.flags);
    fields.widen(entry.declared.size, entry.declared.compressedSize, &entry.localHeaderOffset, &disk);
    entry.hasUnicodePathUnzipTakes = fields.hasUnicodePathUnzipTakes();

    require(disk == 0, singleDisk);
    // Unzip looks for a zip64 field wherever a value it holds is the marker, whichever header it had last read the
    // value from.
    require(entry.declared.size != marker32 && entry.declared.compressedSize != marker32 &&
                entry.localHeaderOffset != marker32,
            markerValues);
    archive::NameOrigin origin{madeBy, entry.flags, attributes, !extra.empty()};
    entry.mayBeExtracted = archive::mayBeExtracted(selection, name, origin);
    auto nameReading = archive::readName(name, origin, entry.mayBeExtracted);
    if (nameReading.brokenRule) {
        throw ArchiveDamage{*nameReading.brokenRule, {}};
    }
    entry.nameHasBytesBeyondAscii = nameReading.hasBytesBeyondAscii;
    require((entry.flags & encryptionFlags) == 0, encryption);
    require(entry.method == stored || entry.method == deflated, compressionMethod);
    require(entry.method != stored || entry.declared.compressedSize == entry.declared.size, storedSizes);
    requireFileOrFolder(madeBy, attributes, !extra.empty());
    require(!name.ends_with('/') || entry.declared.size == 0, folderData);
}

std::string quotable(std::string_view name) {
    return name.size() <= quotedNameLength ? std::string(name)
                                           : std::string(name.substr(0, quotedNameLength)) + "\u2026";
}

void readEntry(SequentialReader& reader, Directory& directory, const UnzipSelection& selection) {
    // The fixed fields are copied out of the reader's buffer, which the next take may move.
    std::array<char, centralHeaderSize> fixed{};
    auto taken = reader.take(centralHeaderSize);
    std::copy(taken.begin(), taken.end(), fixed.begin());
    FieldReader header(std::string_view(fixed.data(), fixed.size()), directoryEntry);
    require(header.take32() == centralHeaderSignature, directoryEntry);
    FieldReader lengths(std::string_view(fixed.data() + 28, 6), directoryEntry);
    auto nameLength = lengths.take16();
    auto extraLength = lengths.take16();
    auto commentLength = lengths.take16();
    Entry entry;
    entry.nameStart = directory.names->size();
    entry.nameLength = nameLength;
    directory.names->append(reader.take(nameLength));
    auto name = directory.nameOf(entry);
    try {
        requireReadableEntry(header, entry, name, reader.take(extraLength), selection);
        reader.take(commentLength);
    } catch (ArchiveDamage& damage) {
        damage.member = quotable(name);
        throw;
    }
    directory.hasUnicodePathUnzipTakes |= entry.hasUnicodePathUnzipTakes;
    directory.entries.push_back(entry);
}

Directory readDirectory(ArchiveFile& file, const DirectoryLocation& location, const UnzipSelection& selection) {
    file.keep(location.offset, location.offset + location.size);
    SequentialReader reader(file, location.offset, location.offset + location.size, directoryEntry);
    Directory directory;
    // The count the end record declares is held to what the directory's bytes can hold before anything is reserved.
    directory.entries.reserve(
        static_cast<std::size_t>(std::min<std::uint64_t>(location.count, location.size / centralHeaderSize)));
    while (reader.remaining() > 0) {
        readEntry(reader, directory, selection);
    }
    require(directory.entries.size() == location.count, directoryCount);
    std::vector<std::string_view> names;
    names.reserve(directory.entries.size());
    for (const auto& entry : directory.entries) {
        names.push_back(directory.nameOf(entry));
    }
    archive::DistinctPaths::require(names);
    return directory;
}

// What a local header says of the data descriptor that follows the data, which unzip reads by that header's flags: is
// there one, and, where the header has extra fields, does unzip then read it and those after it with sizes of 8 bytes
// (a Unicode Path field it takes).
struct LocalHeaderReading {
    bool isFollowedByDescriptor = false;
    bool hasExtraFields = false;
    bool hasUnicodePathUnzipTakes = false;
};

// The flags of the two headers agree where unzip reads them alike: it passes over the compression options of a
// deflated member, and where the local header alone announces a data descriptor, it takes the CRC and sizes from the
// directory entry and passes over the descriptor.
bool agreeingFlags(std::uint16_t local, std::uint16_t central) {
    auto differing = (local ^ central) & ~compressionOptions;
    return differing == 0 || (differing == followedByDescriptor && (local & followedByDescriptor) != 0);
}

// The local header, which must say what the directory entry says; the CRC and sizes may be left out (zero) where a
// data descriptor follows the data.
LocalHeaderReading requireAgreeingLocalHeader(SequentialReader& reader, const Entry& entry, std::string_view name) {
    FieldReader header(reader.take(localHeaderSize), localHeader);
    require(header.take32() == localHeaderSignature, localHeader);
    header.skip(2);
    auto flags = header.take16();
    require(agreeingFlags(flags, entry.flags) && header.take16() == entry.method, localHeaderAgreement);
    header.skip(2 + 2);
    Declared local;
    local.crc = header.take32();
    local.compressedSize = header.take32();
    local.size = header.take32();
    auto nameLength = header.take16();
    auto extraLength = header.take16();
    require(reader.take(nameLength) == name, localHeaderAgreement);
    require(!entry.mayBeExtracted || !entry.nameHasBytesBeyondAscii ||
                archive::keepsLocalBytesBeyondAscii({entry.madeBy, entry.flags, 0, extraLength != 0}),
            nameEncoding);
    ExtraFields fields(reader.take(extraLength), name, entry.flags);
    fields.widen(local.size, local.compressedSize, nullptr, nullptr);
    bool isFollowedByDescriptor = (flags & followedByDescriptor) != 0;
    auto agrees = [isFollowedByDescriptor](std::uint64_t value, std::uint64_t declared) {
        return value == declared || (isFollowedByDescriptor && value == 0);
    };
    require(agrees(local.crc, entry.declared.crc) && agrees(local.compressedSize, entry.declared.compressedSize) &&
                agrees(local.size, entry.declared.size),
            localHeaderAgreement);
    return {isFollowedByDescriptor, extraLength != 0, fields.hasUnicodePathUnzipTakes()};
}

// What lies between a member's data and the next header: nothing, or the data descriptor that its flags announce,
// with or without its signature, with 4- or 8-byte sizes, saying what the directory says.
//
// Unzip passes over 12 bytes of a descriptor, 4 more where it takes the first 4 for the signature, and 8 more where it
// takes sizes of 8 bytes. Judging by the values, it takes no signature that a descriptor giving the directory's CRC
// and sizes does not have; but were it to take sizes of 8 bytes in a descriptor of 4-byte sizes, it would pass over
// the start of the next member, and refuse that as overlapping this one.
void requireDescriptor(SequentialReader& reader, const Entry& entry, const LocalHeaderReading& local,
                       std::uint64_t length, bool mayTakeLongSizes) {
    if (!local.isFollowedByDescriptor) {
        require(length == 0, dataDescriptor);
        return;
    }
    require(length == 12 || length == 16 || length == 20 || length == 24, dataDescriptor);
    require(!mayTakeLongSizes || length >= 20, dataDescriptor);
    FieldReader descriptor(reader.take(static_cast<std::size_t>(length)), dataDescriptor);
    if (length == 16 || length == 24) {
        require(descriptor.take32() == dataDescriptorSignature, dataDescriptor);
    }
    auto sizeWidth = descriptor.remaining() == 12 ? 4 : 8;
    require(descriptor.take32() == entry.declared.crc, dataDescriptor);
    require(descriptor.take(sizeWidth) == entry.declared.compressedSize, dataDescriptor);
    require(descriptor.take(sizeWidth) == entry.declared.size, dataDescriptor);
}

// Reads one member from its local header to its data descriptor; the next record starts at `next`.
// `unicodePathTaken` says whether unzip may have taken a Unicode Path field by the time it reads the member, and is
// updated with the member's local header.
void requireMember(SequentialReader& reader, archive::MemberExpansion& expansion, const Entry& entry,
                   std::string_view name, std::uint64_t next, std::uint64_t directoryOffset, bool& unicodePathTaken) {
    require(reader.position() == entry.localHeaderOffset && next <= directoryOffset, memberOrder);
    auto local = requireAgreeingLocalHeader(reader, entry, name);
    unicodePathTaken |= local.hasUnicodePathUnzipTakes;
    // Unzip takes sizes of 8 bytes once it has taken a Unicode Path field, until it reads a header with extra fields
    // again. Which header it read last depends on the members it extracts, so a member whose local header has no
    // extra fields may be read so wherever a header before it has such a field.
    bool mayTakeLongSizes = local.hasExtraFields ? local.hasUnicodePathUnzipTakes : unicodePathTaken;
    require(reader.position() <= next && entry.declared.compressedSize <= next - reader.position(), memberOrder);
    expansion.requireDeclared(
        reader, {entry.method == deflated, entry.declared.compressedSize, entry.declared.size, entry.declared.crc});
    requireDescriptor(reader, entry, local, next - reader.position(), mayTakeLongSizes);
}

// Where the record after the member at the index starts: the next member's local header, or the directory.
std::uint64_t nextRecordOffset(const std::vector<Entry>& entries, std::size_t index, std::uint64_t directoryOffset) {
    return index + 1 < entries.size() ? entries[index + 1].localHeaderOffset : directoryOffset;
}

// Marks each member that unzip may extract, from its local header to the next record, as read by unzip, before the
// reader reads ahead into it.
void keepMembersUnzipMayExtract(ArchiveFile& file, const Directory& directory, std::uint64_t directoryOffset) {
    const auto& entries = directory.entries;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (entries[index].mayBeExtracted) {
            auto next = nextRecordOffset(entries, index, directoryOffset);
            file.keep(entries[index].localHeaderOffset, std::min(next, directoryOffset));
        }
    }
}

// Reads every member in the order of the directory, from the start of the file to the directory.
void requireTiledMembers(ArchiveFile& file, const Directory& directory, std::uint64_t directoryOffset) {
    keepMembersUnzipMayExtract(file, directory, directoryOffset);
    SequentialReader reader(file, 0, directoryOffset, memberOrder);
    archive::MemberExpansion expansion;
    // Unzip reads the directory's entries before the members they name.
    bool unicodePathTaken = directory.hasUnicodePathUnzipTakes;
    const auto& entries = directory.entries;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        auto next = nextRecordOffset(entries, index, directoryOffset);
        auto name = directory.nameOf(entries[index]);
        try {
            requireMember(reader, expansion, entries[index], name, next, directoryOffset, unicodePathTaken);
        } catch (ArchiveDamage& damage) {
            damage.member = quotable(name);
            throw;
        }
    }
    require(reader.position() == directoryOffset, memberOrder);
}

std::uint64_t saturatingSum(std::uint64_t left, std::uint64_t right) {
    return right > UINT64_MAX - left ? UINT64_MAX : left + right;
}

std::string megabytes(std::uint64_t bytes) {
    return std::to_string(bytes / (1 << 20) + (bytes % (1 << 20) != 0 ? 1 : 0)) + " MB";
}

DocumentArchiveExpansion::Contents contentsOf(const Directory& directory) {
    DocumentArchiveExpansion::Contents contents;
    contents.names = directory.names;
    contents.members.reserve(directory.entries.size());
    for (const auto& entry : directory.entries) {
        contents.compressedSize = saturatingSum(contents.compressedSize, entry.declared.compressedSize);
        contents.expandedSize = saturatingSum(contents.expandedSize, entry.declared.size);
        contents.members.push_back({directory.nameOf(entry), entry.declared.size, entry.mayBeExtracted});
    }
    return contents;
}

// Whether some member is the document itself, "document.json" at the archive's top: a name unzip reads as it stands.
bool holdsDocumentAtTop(const Directory& directory) {
    return std::ranges::any_of(directory.entries, [&directory](const Entry& entry) {
        return directory.nameOf(entry) == QuarvelKit::Path::documentPathComponent;
    });
}

// Whether some member that unzip extracts matches the pattern. Unzip fails where a pattern it is given matches no
// member at all.
bool matchesSomeMember(const Directory& directory, std::string_view pattern) {
    return std::ranges::any_of(directory.entries, [&directory, pattern](const Entry& entry) {
        return entry.mayBeExtracted && UnzipSelection::matches(directory.nameOf(entry), pattern);
    });
}

// Whether some name starts with "./", as a zip program run on "." inside the document's folder writes every name:
// unzip's patterns match none of them.
bool hasNamesFromDot(const Directory& directory) {
    return std::ranges::any_of(directory.entries,
                               [&directory](const Entry& entry) { return directory.nameOf(entry).starts_with("./"); });
}

constexpr std::string_view damagedReason =
    "is not unpacked: its table of contents is damaged, or its document files are stored in an unknown way.";
constexpr std::string_view noArchiveReason =
    "is not unpacked: it is no zip archive, which every Sketch document since version 43 is.";
constexpr std::string_view noDocumentReason =
    "is not unpacked: it holds no document.json at its top. Most likely the document's folder was zipped in place of "
    "its contents, or its document.json is misspelt.";
constexpr std::string_view noPagesReason =
    "is not unpacked: it holds no pages, no file under pages/ whose name ends in .json. Most likely its pages folder "
    "was left out, as zip leaves out what folders hold unless it is given -r, or its pages are misspelt.";
constexpr std::string_view namesFromDotReason =
    "is not unpacked: its names start with \u201C./\u201D, and unzip extracts no document.json or page under such a "
    "name. It was most likely zipped as \u201C.\u201D from inside the document's folder: zip the files there by their "
    "names instead, as in \u201Czip -r doc.sketch document.json meta.json pages\u201D.";

// Unzip extracts the document and, where it is given their pattern, the pages, and fails where either matches no
// member: the refusal says which is missing, or that names starting with "./" are why.
void requireDocumentMembers(const Directory& directory, const UnzipSelection& selection,
                            const std::filesystem::path& document) {
    auto refuse = [&](std::string_view reason, DocumentArchiveRule rule) {
        throw RefusedArchiveError(document, std::string(hasNamesFromDot(directory) ? namesFromDotReason : reason), rule,
                                  "");
    };
    if (!holdsDocumentAtTop(directory)) {
        refuse(noDocumentReason, documentAtTop);
    }
    for (const auto& pattern : selection.patterns()) {
        if (!matchesSomeMember(directory, pattern)) {
            refuse(noPagesReason, documentPages);
        }
    }
}

} // namespace

DocumentArchiveExpansion::Contents DocumentArchiveExpansion::check(archive::ArchiveFile& file,
                                                                   const std::filesystem::path& document,
                                                                   const GenerousBound& bound,
                                                                   const UnzipSelection& selection) {
    try {
        auto location = locateDirectory(file);
        if (!location) {
            throw RefusedArchiveError(document, std::string(noArchiveReason), endRecord, "");
        }
        auto directory = readDirectory(file, *location, selection);
        auto contents = contentsOf(directory);
        contents.allowedSize = bound.allowedFor(contents.compressedSize);
        // The declared sizes are held to the bound before any data are expanded, and the data to the declared sizes,
        // so that expanding costs no more than the bound allows.
        if (contents.expandedSize > contents.allowedSize) {
            throw RefusedArchiveError(document,
                                      "is not unpacked: its document files expand from " +
                                          megabytes(contents.compressedSize) + " to more than " +
                                          megabytes(contents.expandedSize) + ", far more than any document needs.",
                                      expansionBound, "");
        }
        requireTiledMembers(file, directory, location->offset);
        requireDocumentMembers(directory, selection, document);
        return contents;
    } catch (const ArchiveDamage& damage) {
        throw RefusedArchiveError(document, std::string(damagedReason), damage.rule, damage.member);
    }
}

} // namespace quarveltool
