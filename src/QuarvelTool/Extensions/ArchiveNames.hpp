#pragma once

#include "QuarvelTool/Extensions/UnzipSelection.hpp"
#include "QuarvelTool/Models/DocumentArchiveRule.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The names of an archive's members as unzip writes them, run in a UTF-8 locale with no options from the
// environment: a name passes only where unzip writes it as it stands.
namespace quarveltool::archive {

constexpr std::size_t longestName = 1000;
constexpr std::size_t deepestName = 32;

// What of a directory entry decides how unzip spells its name.
struct NameOrigin {
    // The "version made by" field: the system in the high byte, its version of the format in the low one.
    std::uint16_t madeBy = 0;
    std::uint16_t flags = 0;
    // The external attributes as unzip takes them (see effectiveAttributes); a local header has none.
    std::uint32_t attributes = 0;
    bool hasExtraFields = false;
};

// What one pass over a directory entry's name finds.
struct NameReading {
    // The rule the name breaks, if any: length, depth, characters, parts, a version suffix, or bytes beyond ASCII that
    // unzip reads in the DOS code page.
    std::optional<DocumentArchiveRule> brokenRule;
    bool hasBytesBeyondAscii = false;
};

// A name that unzip cannot extract (mayBeExtracted) is held to its length and depth, to be there and to hold no NUL,
// alone: how unzip would spell it does not matter.
NameReading readName(std::string_view name, const NameOrigin& origin, bool mayBeExtracted);

// Whether unzip may extract the member of that name and origin. Unzip matches its patterns against the name as it
// reads it from the directory entry: translated from the DOS code page where it reads the name so, or as it stands
// where a Unicode Path field gives it the name again; either may match.
bool mayBeExtracted(const UnzipSelection& selection, std::string_view name, const NameOrigin& origin);

// Whether unzip keeps the bytes beyond ASCII of a local header's name as they stand, for that header's origin (its
// extra fields); its directory entry's name, which is the same, has had the other rules read.
bool keepsLocalBytesBeyondAscii(const NameOrigin& origin);

// The system a member was made on, as unzip numbers it: systems beyond its list count as one.
std::uint8_t hostOf(std::uint16_t madeBy);

// The external attributes unzip reads: only the lowest byte where the internal attributes carry PKWARE's
// verification bit, for the bytes above then hold a checksum.
std::uint32_t effectiveAttributes(std::uint32_t external, std::uint16_t internal);

// Finds, in one pass over the names in time linear in their length, two members of one name, or a file whose name
// another member's name takes for a folder. Its hash is seeded anew for each run, so that no set of names chosen in
// advance makes it slow.
class DistinctPaths {
public:
    // Fails with the rule and the member where the names break one.
    static void require(const std::vector<std::string_view>& names);
};

} // namespace quarveltool::archive
