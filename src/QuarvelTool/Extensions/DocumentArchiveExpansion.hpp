#pragma once

#include "QuarvelTool/Extensions/GenerousBound.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quarveltool {

// Guards the unpacking of a Sketch archive against decompression bombs. Unzip writes whatever a member's data expand
// to, and reads an archive its own way where the archive's records disagree, so only an archive that every careful
// reader reads alike passes, and everything it unpacks is counted first, without writing anything:
// - the members tile the file in the order of the directory: each local header agrees with its directory entry
//   (name, method, flags, and the CRC and sizes where it gives them), each member's data are followed by the next
//   header with nothing between but the data descriptor its flags announce, and the directory, the zip64 records and
//   the end record follow where and as the end record says, its comment reaching the end of the file;
// - every member is stored or deflated, unencrypted, a regular file or a folder by its attributes, under a name of
//   its own with no NUL that no extra field renames;
// - each member's data expand to exactly the size and CRC the directory declares, a deflate stream ending within
//   the data.
// Every member counts, whatever its name. A document's JSON reaches hundreds of megabytes and compresses some tens of
// times; only what expands beyond both bounds below is refused.
struct DocumentArchiveExpansion {
    // Expanded bytes allowed for the compressed bytes of the archive's members.
    static constexpr GenerousBound bound{.amount = std::uint64_t{512} << 20, .ratio = 100};

    // A member as unzip unpacks it: a folder, whose name ends with "/", or a file of `size` bytes.
    struct Member {
        std::string name;
        std::uint64_t size = 0;
    };

    // What the check read of an archive it passed.
    struct Contents {
        // In the order of the directory; none for a file that is no zip archive.
        std::vector<Member> members;
        std::uint64_t compressedSize = 0;
        std::uint64_t expandedSize = 0;
        // The bound for the compressed size: the most that unpacking may write, and so the most for any one file.
        std::uint64_t allowedSize = 0;
    };

    // Fails with a RefusedDocumentError naming the archive when it is not read alike by every careful reader, or when
    // its members together expand beyond the bound; returns the bound, under which unzip is to write each file. A
    // file that is no zip archive (no end record near its end) passes: unzip reports it.
    static std::uint64_t requireModestExpansion(const std::filesystem::path& archive);

    // The same check under another bound, with what it read: for the tests, which give it bounds they can reach.
    static Contents check(const std::filesystem::path& archive, const GenerousBound& expansionBound);
};

} // namespace quarveltool
