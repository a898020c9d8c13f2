#include "QuarvelTool/Extensions/ArchiveNames.hpp"

#include "QuarvelTool/Extensions/ArchiveReading.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>

namespace quarveltool::archive {

namespace {

using enum DocumentArchiveRule;

// Systems as unzip numbers them in the "version made by" field.
constexpr std::uint8_t msDosHost = 0;
constexpr std::uint8_t os2Host = 6;
constexpr std::uint8_t ntfsHost = 11;
constexpr std::uint8_t lastHost = 31;
constexpr std::uint16_t utf8NameFlag = 1 << 11;
constexpr std::uint16_t verificationBit = 1 << 2;

bool isDigits(std::string_view text) {
    return std::ranges::all_of(text, [](char character) { return character >= '0' && character <= '9'; });
}

bool isDroppedOrTurned(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || byte == 0xFF || byte == '\\';
}

// Unzip drops a leading slash and empty and "." parts, skips ".." parts, and renames a last part "." or "..".
bool isBrokenPart(std::string_view part) {
    return part.empty() || part == "." || part == "..";
}

// Unzip drops a version number of VMS from a file's name: a last semicolon followed by nothing but digits.
bool endsWithVersion(std::string_view lastPart) {
    auto semicolon = lastPart.rfind(';');
    return semicolon != std::string_view::npos && isDigits(lastPart.substr(semicolon + 1));
}

// Unzip reads a name in the DOS code page, translating its bytes beyond ASCII, where it was made on MS-DOS (but by
// PKZIP for Unix, of one of three versions, which gives Unix attributes in the directory entry), OS/2, or NTFS by one
// version. Marked as UTF-8, the name is taken as it stands in place of the translation, but only where the header has
// extra fields, which is where unzip looks for the mark. It reads the name of the directory entry and that of the
// local header so, and where the two differ, warns and takes the first.
bool keepsBytesBeyondAscii(const NameOrigin& origin, bool isLocalHeader) {
    auto host = hostOf(origin.madeBy);
    auto version = origin.madeBy & 0xFF;
    bool isPkzipForUnix =
        (isLocalHeader || (origin.attributes & 0xFFFF0000) != 0) && (version == 25 || version == 26 || version == 40);
    bool readsDosCodePage =
        (host == msDosHost && !isPkzipForUnix) || host == os2Host || (host == ntfsHost && version == 50);
    return !readsDosCodePage || ((origin.flags & utf8NameFlag) != 0 && origin.hasExtraFields);
}

// Unzip's table for a name read in the DOS code page: the byte 0x80 + i becomes the byte at i, mostly as code page 850
// has it in ISO 8859-1, the box-drawing bytes as "+", "-" or a broken bar.
constexpr std::array<unsigned char, 128> dosCodePageBytes{
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5, 0xC9, 0xE6, 0xC6,
    0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0xD7, 0x83, 0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1,
    0xAA, 0xBA, 0xBF, 0xAE, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB, 0xA6, 0xA6, 0xA6, 0xA6, 0xA6, 0xC1, 0xC2, 0xC0, 0xA9,
    0xA6, 0xA6, 0x2B, 0x2B, 0xA2, 0xA5, 0x2B, 0x2B, 0x2D, 0x2D, 0x2B, 0x2D, 0x2B, 0xE3, 0xC3, 0x2B, 0x2B, 0x2D, 0x2D,
    0xA6, 0x2D, 0x2B, 0xA4, 0xF0, 0xD0, 0xCA, 0xCB, 0xC8, 0x69, 0xCD, 0xCE, 0xCF, 0x2B, 0x2B, 0xA6, 0x5F, 0xA6, 0xCC,
    0xAF, 0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xB5, 0xFE, 0xDE, 0xDA, 0xDB, 0xD9, 0xFD, 0xDD, 0xAF, 0xB4, 0xAD, 0xB1,
    0x3D, 0xBE, 0xB6, 0xA7, 0xF7, 0xB8, 0xB0, 0xA8, 0xB7, 0xB9, 0xB3, 0xB2, 0xA6, 0xA0,
};

// The name as unzip reads it in the DOS code page: only its bytes beyond ASCII change.
std::string readInDosCodePage(std::string_view name) {
    std::string read(name);
    for (auto& byte : read) {
        auto value = static_cast<unsigned char>(byte);
        if (value > 0x7F) {
            byte = static_cast<char>(dosCodePageBytes[value - 0x80]);
        }
    }
    return read;
}

// What one pass over a name finds of the rules: its folders, and whether a byte or a part breaks one.
struct NameScan {
    std::size_t folders = 0;
    bool hasDroppedOrTurnedByte = false;
    bool hasNul = false;
    bool hasBytesBeyondAscii = false;
    bool hasBrokenPart = false;
    // The part after the last slash; empty for a folder's name.
    std::string_view lastPart;
};

NameScan scan(std::string_view name) {
    NameScan found;
    std::size_t partStart = 0;
    for (std::size_t position = 0; position < name.size(); ++position) {
        auto byte = static_cast<unsigned char>(name[position]);
        found.hasDroppedOrTurnedByte |= isDroppedOrTurned(byte);
        found.hasNul |= byte == '\0';
        found.hasBytesBeyondAscii |= byte > 0x7F;
        if (byte == '/') {
            ++found.folders;
            found.hasBrokenPart |= isBrokenPart(name.substr(partStart, position - partStart));
            partStart = position + 1;
        }
    }
    found.lastPart = name.substr(partStart);
    // A folder's name ends with its slash: the empty part after it is no part.
    found.hasBrokenPart |= (name.empty() || !name.ends_with('/')) && isBrokenPart(found.lastPart);
    return found;
}

// A polynomial hash modulo the prime 2^61 - 1 at a base drawn for each run, over a path taken part by part: each part
// as words of seven of its bytes, then a word of its length that no word of bytes can be. Two distinct paths of at
// most n words collide with a chance of about n in 2^61 whatever they are, and the hash of the path up to each of its
// folders comes on the way to the hash of the whole.
class PathHash {
public:
    PathHash() : base_(randomBase()) {}

    // The hash of the path so far, followed by the part.
    std::uint64_t extend(std::uint64_t hash, std::string_view part) const {
        std::size_t position = 0;
        for (; position + wordBytes <= part.size(); position += wordBytes) {
            hash = extendWord(hash, wordAt(part, position, wordBytes));
        }
        hash = extendWord(hash, wordAt(part, position, part.size() - position));
        return extendWord(hash, lengthMark | part.size());
    }

private:
    static constexpr std::uint64_t prime = (std::uint64_t{1} << 61) - 1;
    static constexpr std::size_t wordBytes = 7;
    static constexpr std::uint64_t lengthMark = std::uint64_t{1} << 56;

    static std::uint64_t wordAt(std::string_view part, std::size_t position, std::size_t count) {
        std::uint64_t word = 0;
        std::memcpy(&word, part.data() + position, count);
        return word;
    }
    std::uint64_t extendWord(std::uint64_t hash, std::uint64_t word) const {
        return reduce(multiply(hash, base_) + word);
    }
    static std::uint64_t reduce(std::uint64_t value) {
        value = (value & prime) + (value >> 61);
        return value >= prime ? value - prime : value;
    }
    static std::uint64_t multiply(std::uint64_t left, std::uint64_t right) {
        auto product = static_cast<unsigned __int128>(left) * right;
        return reduce((static_cast<std::uint64_t>(product) & prime) + static_cast<std::uint64_t>(product >> 61));
    }
    static std::uint64_t randomBase() {
        std::random_device source;
        auto drawn = (std::uint64_t{source()} << 32) | source();
        constexpr std::uint64_t least = std::uint64_t{1} << 32;
        return least + drawn % (prime - least);
    }

    std::uint64_t base_;
};

// Calls `folder` with the path of each folder of the name and its hash, then returns the name's own hash. A folder's
// name ends with the slash after its last part: the empty part after it counts, so that a folder and a file of one
// name differ.
template <typename FolderVisitor>
std::uint64_t hashPath(const PathHash& hash, std::string_view name, FolderVisitor&& folder) {
    std::uint64_t value = 0;
    std::size_t partStart = 0;
    for (auto slash = name.find('/'); slash != std::string_view::npos; slash = name.find('/', partStart)) {
        value = hash.extend(value, name.substr(partStart, slash - partStart));
        folder(name.substr(0, slash), value);
        partStart = slash + 1;
    }
    return hash.extend(value, name.substr(partStart));
}

// The names by their hashes, open and at least twice as large as their count: one allocation in all.
class NameTable {
public:
    NameTable(const std::vector<std::string_view>& names, const PathHash& hash) : names_(names) {
        std::size_t slotCount = 2;
        while (slotCount < 2 * names.size()) {
            slotCount *= 2;
        }
        slots_.assign(slotCount, empty);
        hashes_.reserve(names.size());
        for (auto name : names) {
            hashes_.push_back(hashPath(hash, name, [](std::string_view, std::uint64_t) {}));
        }
    }

    // The index of the member of that name and hash, or none.
    std::optional<std::size_t> find(std::string_view name, std::uint64_t hash) const {
        auto slot = slotOf(name, hash);
        if (slots_[slot] == empty) {
            return std::nullopt;
        }
        return slots_[slot];
    }

    // Adds the member at that index; false where a member of its name is there already.
    bool insert(std::size_t index) {
        auto slot = slotOf(names_[index], hashes_[index]);
        if (slots_[slot] != empty) {
            return false;
        }
        slots_[slot] = index;
        return true;
    }

private:
    static constexpr std::size_t empty = SIZE_MAX;

    // The slot of the name, or the empty slot where it would go.
    std::size_t slotOf(std::string_view name, std::uint64_t hash) const {
        auto mask = slots_.size() - 1;
        auto slot = static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15) >> 32) & mask;
        while (slots_[slot] != empty && (hashes_[slots_[slot]] != hash || names_[slots_[slot]] != name)) {
            slot = (slot + 1) & mask;
        }
        return slot;
    }

    const std::vector<std::string_view>& names_;
    std::vector<std::size_t> slots_;
    std::vector<std::uint64_t> hashes_;
};

[[noreturn]] void fail(DocumentArchiveRule rule, std::string_view member) {
    throw ArchiveDamage{rule, std::string(member)};
}

} // namespace

NameReading readName(std::string_view name, const NameOrigin& origin, bool mayBeExtracted) {
    if (name.size() > longestName) {
        return {nameLength, false};
    }
    auto found = scan(name);
    auto rule = [&]() -> std::optional<DocumentArchiveRule> {
        if (found.folders > deepestName) {
            return nameDepth;
        }
        // Unzip reads a name up to its first NUL, whether it extracts the member or not: it would check a Unicode
        // Path field against that part alone.
        if (found.hasNul) {
            return nameCharacters;
        }
        // Nor does it read an empty name at all: the member would go by the name of the entry before it.
        if (name.empty()) {
            return nameParts;
        }
        if (!mayBeExtracted) {
            return std::nullopt;
        }
        if (found.hasDroppedOrTurnedByte) {
            return nameCharacters;
        }
        if (found.hasBrokenPart) {
            return nameParts;
        }
        if (endsWithVersion(found.lastPart)) {
            return nameVersionSuffix;
        }
        if (found.hasBytesBeyondAscii && !keepsBytesBeyondAscii(origin, false)) {
            return nameEncoding;
        }
        return std::nullopt;
    };
    return {rule(), found.hasBytesBeyondAscii};
}

bool mayBeExtracted(const UnzipSelection& selection, std::string_view name, const NameOrigin& origin) {
    if (selection.mayExtract(name)) {
        return true;
    }
    bool hasBytesBeyondAscii =
        std::ranges::any_of(name, [](char byte) { return static_cast<unsigned char>(byte) > 0x7F; });
    return hasBytesBeyondAscii && !keepsBytesBeyondAscii(origin, false) &&
           selection.mayExtract(readInDosCodePage(name));
}

bool keepsLocalBytesBeyondAscii(const NameOrigin& origin) {
    return keepsBytesBeyondAscii(origin, true);
}

std::uint8_t hostOf(std::uint16_t madeBy) {
    return static_cast<std::uint8_t>(std::min<unsigned>(madeBy >> 8, lastHost));
}

std::uint32_t effectiveAttributes(std::uint32_t external, std::uint16_t internal) {
    return (internal & verificationBit) != 0 ? external & 0xFF : external;
}

// Two members of one name would be unpacked in turn to one file, the first or the last of them kept, as each reader
// decides; and no folder can be made where a member is a file, nor a file where it is a folder.
void DistinctPaths::require(const std::vector<std::string_view>& names) {
    PathHash hash;
    NameTable table(names, hash);
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (!table.insert(index)) {
            fail(distinctNames, names[index]);
        }
    }
    for (auto name : names) {
        hashPath(hash, name, [&](std::string_view folder, std::uint64_t folderHash) {
            if (auto file = table.find(folder, folderHash)) {
                fail(fileAsFolder, names[*file]);
            }
        });
    }
}

} // namespace quarveltool::archive
