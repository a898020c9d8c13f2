#pragma once

#include "QuarvelTool/Extensions/ArchiveReading.hpp"
#include "QuarvelTool/Extensions/GenerousBound.hpp"
#include "QuarvelTool/Extensions/UnzipSelection.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarveltool {

// Guards the unpacking of a Sketch archive: unzip writes whatever a member's data expand to, and reads an archive its
// own way where the archive's records disagree, or where its names and attributes mean something else to it than
// their bytes say. So only an archive that unzip, run as dump runs it, reads as the check does passes, and everything
// it unpacks is counted first; all the check writes is the copy of what unzip reads (ArchiveFile, ArchiveCopy):
// - the members tile the file in the order of the directory: each local header agrees with its directory entry
//   (name, method, flags, and the CRC and sizes where it gives them), each member's data are followed by the next
//   header with nothing between but the data descriptor its flags announce, and the directory, the zip64 records and
//   the end record follow where and as the end record says, its comment reaching the end of the file but for zero
//   padding;
// - every member is stored or deflated, unencrypted, a regular file or a folder as unzip reads its attributes, under a
//   name of its own that unzip writes as it stands where unzip may extract it (UnzipSelection);
// - each member's data expand to exactly the size and CRC the directory declares.
// Every member counts, whatever its name. A document's JSON reaches hundreds of megabytes and compresses some tens of
// times; only what expands beyond both bounds below is refused. Each refusal is a RefusedArchiveError naming the rule
// the archive breaks (DocumentArchiveRule).
//
// The check costs time linear in the archive's size, and memory for its buffers and the directory's names and sizes,
// whatever the archive claims. It reads the end records from the file's tail, then the directory, then the members in
// order: it marks each of these as read by unzip (ArchiveFile::keep) before it reads it, but for the members unzip will
// not extract, which it reads only to count them.
struct DocumentArchiveExpansion {
    // Expanded bytes allowed for the compressed bytes of the archive's members.
    static constexpr GenerousBound bound{.amount = std::uint64_t{512} << 20, .ratio = 100};

    // A member as unzip unpacks it: a folder, whose name ends with "/", or a file of `size` bytes.
    struct Member {
        // Within the names of the contents that list the member.
        std::string_view name;
        std::uint64_t size = 0;
        // Unzip may extract it, and write its `size` bytes.
        bool mayBeExtracted = true;
    };

    // What the check read of an archive it passed.
    struct Contents {
        // In the order of the directory.
        std::vector<Member> members;
        std::uint64_t compressedSize = 0;
        std::uint64_t expandedSize = 0;
        // The bound for the compressed size: the most that unpacking may write, and so the most for any one file.
        std::uint64_t allowedSize = 0;
        // The members' names one after the other, as the directory gave them, which the members' names view: the
        // check keeps them once, where a string of each would cost an allocation per member.
        std::shared_ptr<const std::string> names;
    };

    // Checks the archive read through the file, from its start up to the size it had as it was opened; `document`
    // names it in a refusal, and `selection` is what unzip will extract. Fails with a RefusedArchiveError naming the
    // rule where the file is no zip archive (no end record near its end), where unzip would read the archive
    // otherwise, or where its members together expand beyond the bound.
    static Contents check(archive::ArchiveFile& file, const std::filesystem::path& document,
                          const GenerousBound& expansionBound, const UnzipSelection& selection);
};

} // namespace quarveltool
