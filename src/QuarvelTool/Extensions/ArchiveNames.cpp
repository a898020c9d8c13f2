#include "QuarvelTool/Extensions/ArchiveNames.hpp"

#include "QuarvelTool/Extensions/ArchiveReading.hpp"

#include <algorithm>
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

bool breaksCharacters(std::string_view name) {
    return std::ranges::any_of(name, [](char character) {
        auto byte = static_cast<unsigned char>(character);
        return byte < 0x20 || byte == 0x7F || byte == 0xFF || byte == '\\';
    });
}

// Unzip drops a leading slash and empty and "." parts, skips ".." parts, and renames a last part "." or "..".
bool breaksParts(std::string_view name) {
    if (name.ends_with('/')) {
        name.remove_suffix(1);
    }
    while (true) {
        auto part = name.substr(0, name.find('/'));
        if (part.empty() || part == "." || part == "..") {
            return true;
        }
        if (part.size() == name.size()) {
            return false;
        }
        name.remove_prefix(part.size() + 1);
    }
}

// Unzip drops a version number of VMS from a file's name: a last semicolon followed by nothing but digits.
bool endsWithVersion(std::string_view name) {
    if (name.ends_with('/')) {
        return false;
    }
    auto lastPart = name.substr(name.rfind('/') + 1);
    auto semicolon = lastPart.rfind(';');
    return semicolon != std::string_view::npos && isDigits(lastPart.substr(semicolon + 1));
}

// Unzip reads a name in the DOS code page, translating its bytes beyond ASCII, where it was made on MS-DOS (but by
// PKZIP for Unix, which gives Unix attributes and one of three versions), OS/2, or NTFS by one version. Marked as
// UTF-8, the name is taken as it stands in place of the translation, but only where the entry has extra fields, which
// is where unzip looks for the mark.
bool keepsBytesBeyondAscii(const NameOrigin& origin) {
    auto host = hostOf(origin.madeBy);
    auto version = origin.madeBy & 0xFF;
    bool hasUnixAttributes = (origin.attributes & 0xFFFF0000) != 0;
    bool readsDosCodePage =
        (host == msDosHost && !(hasUnixAttributes && (version == 25 || version == 26 || version == 40))) ||
        host == os2Host || (host == ntfsHost && version == 50);
    return !readsDosCodePage || ((origin.flags & utf8NameFlag) != 0 && origin.hasExtraFields);
}

bool hasBytesBeyondAscii(std::string_view name) {
    return std::ranges::any_of(name, [](char character) { return static_cast<unsigned char>(character) > 0x7F; });
}

// A polynomial hash modulo the prime 2^61 - 1 at a base drawn for each run: two names of at most n bytes collide with
// a chance of about n in 2^61 whatever they are, and the hash of every prefix of a name comes on the way to the
// hash of the whole.
class PrefixHash {
public:
    PrefixHash() : base_(randomBase()) {}

    std::uint64_t extend(std::uint64_t hash, char character) const {
        return reduce(multiply(hash, base_) + static_cast<unsigned char>(character) + 1);
    }

private:
    static constexpr std::uint64_t prime = (std::uint64_t{1} << 61) - 1;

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

// The names by their hashes, open and at least twice as large as their count: one allocation in all.
class NameTable {
public:
    NameTable(const std::vector<std::string_view>& names, const PrefixHash& hash) : names_(names) {
        std::size_t slotCount = 2;
        while (slotCount < 2 * names.size()) {
            slotCount *= 2;
        }
        slots_.assign(slotCount, empty);
        hashes_.reserve(names.size());
        for (auto name : names) {
            std::uint64_t value = 0;
            for (char character : name) {
                value = hash.extend(value, character);
            }
            hashes_.push_back(value);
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

std::optional<DocumentArchiveRule> brokenNameRule(std::string_view name, const NameOrigin& origin) {
    if (name.size() > longestName) {
        return nameLength;
    }
    if (static_cast<std::size_t>(std::ranges::count(name, '/')) > deepestName) {
        return nameDepth;
    }
    if (breaksCharacters(name)) {
        return nameCharacters;
    }
    if (breaksParts(name)) {
        return nameParts;
    }
    if (endsWithVersion(name)) {
        return nameVersionSuffix;
    }
    if (hasBytesBeyondAscii(name) && !keepsBytesBeyondAscii(origin)) {
        return nameEncoding;
    }
    return std::nullopt;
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
    PrefixHash hash;
    NameTable table(names, hash);
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (!table.insert(index)) {
            fail(distinctNames, names[index]);
        }
    }
    for (auto name : names) {
        std::uint64_t prefix = 0;
        for (std::size_t position = 0; position < name.size(); ++position) {
            if (name[position] == '/') {
                if (auto file = table.find(name.substr(0, position), prefix)) {
                    fail(fileAsFolder, names[*file]);
                }
            }
            prefix = hash.extend(prefix, name[position]);
        }
    }
}

} // namespace quarveltool::archive
