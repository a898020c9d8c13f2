#pragma once

#include "QuarvelTool/Extensions/DocumentArchiveExpansion.hpp"

#include "Platform/FileDescriptor.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quarveltool {

// Has unzip unpack exactly the archive that the check read, however the document's path is spelled, whatever another
// process does to it meanwhile, and whatever the caller's environment asks of unzip:
// - the document is opened once, and its bytes copied into a file that has no name, which nobody else can reach or
//   change: the check reads that copy, and unzip reads it too, as its descriptor 3, by a name of /proc;
// - unzip runs in the folder it unpacks into, in a UTF-8 locale and with no other environment, so that it takes no
//   options from UNZIP or UNZIPOPT and writes each name as its bytes stand;
// - it runs with a limit on the size of any file it writes, one byte beyond the largest member the check counted, so
//   that were the check ever to miss, unzip would stop at the first byte that no member declares; it leaves no core
//   file.
struct DocumentArchiveUnpacking {
    // The members parse reads, as unzip's patterns.
    static const std::vector<std::string>& documentMembers();

    // Opens the document, which must be a regular file (anything else is refused with a RefusedDocumentError, never
    // waited on), and copies the bytes it holds as it is opened into a new file of the folder, which has lost its name
    // by the time this returns. Fails with a FileError naming the document where it cannot be read or copied.
    static platform::FileDescriptor copyDocument(const std::filesystem::path& document,
                                                 const std::filesystem::path& folder);

    // Whether the file behind the descriptor starts as the SQLite databases do that Sketch wrote before version 43.
    static bool isSQLiteDatabase(int descriptor);

    // Runs unzip on the archive behind the descriptor, as the check counted it, into the existing empty folder,
    // extracting the members that match the patterns (all of them where there are none). Fails with a
    // RefusedArchiveError under the rule "file-size-limit" where unzip stopped at the limit on file sizes, and with the
    // ProcessManagerError of any other failure of unzip.
    static void unzip(int archive, const std::filesystem::path& document,
                      const DocumentArchiveExpansion::Contents& contents, const std::filesystem::path& folder,
                      const std::vector<std::string>& patterns);

    // The limit on the size of each file unzip writes for the contents: one byte more than their largest member.
    static std::uint64_t fileSizeLimit(const DocumentArchiveExpansion::Contents& contents);
};

} // namespace quarveltool
