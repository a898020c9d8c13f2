#pragma once

#include "QuarvelTool/Extensions/ArchiveCopy.hpp"
#include "QuarvelTool/Extensions/DocumentArchiveExpansion.hpp"
#include "QuarvelTool/Extensions/UnzipSelection.hpp"

#include "Platform/FileDescriptor.hpp"
#include "Platform/Process.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quarveltool {

// dump's one reading of a document: the document opened once, the private file that unzip reads in its place, and
// what the archive check read of it, in one object, so that the check and unzip cannot be given different files.
// - The check reads the document through its one descriptor, and copies each range that unzip reads into the private
//   file at the same offset as it reads it (ArchiveCopy); the members unzip does not extract it reads only to count
//   them, and leaves holes. So the copy costs what unzip reads, and every byte unzip can read from it is what the
//   check read of it and checked, whatever the document's path holds and whatever another process does to it; a wrong
//   guess of what unzip extracts has unzip read zeros, never bytes nobody checked.
// - The private file has no name: the file system's unnamed temporary file, or, where it has none, a file whose name
//   is gone before the check starts; unzip reads it as its descriptor 3, through /proc.
// - unzip runs in the folder it unpacks into, in a UTF-8 locale and with no other environment, so that it takes no
//   options from UNZIP or UNZIPOPT and writes each name as its bytes stand; with a limit on the size of any file it
//   writes, one byte beyond the largest member the check counted, so that were the check ever to miss, unzip would
//   stop at the first byte that no member declares (a lower soft limit of the tool's does not lower it, only a lower
//   hard one does); and it leaves no core file. What it writes is then made the owner's to read and remove, whatever
//   modes the archive gives.
class DocumentArchive {
public:
    // Opens the document, which must be a regular file (anything else is refused with a RefusedDocumentError, never
    // waited on), and makes the private file in the folder. Fails with a RefusedDocumentError where /proc, through
    // which unzip reads the private file, is missing, or where the private file's name cannot be removed, and with a
    // FileError naming the document where it cannot be read.
    DocumentArchive(std::filesystem::path document, const std::filesystem::path& folder, UnzipSelection selection);

    // Whether the document starts as the SQLite databases do that Sketch wrote before version 43.
    bool isSQLiteDatabase() const;

    // Checks the document (DocumentArchiveExpansion::check) as unzip will extract the selection, copying what unzip
    // reads into the private file. Fails with the check's RefusedArchiveError, and with a RefusedDocumentError where
    // the private file's folder has no space left or the file-size limit does not allow it.
    const DocumentArchiveExpansion::Contents& check(const GenerousBound& expansionBound);
    // What the check read, once it has passed.
    const DocumentArchiveExpansion::Contents& contents() const;
    // The bytes the private file holds on disk, its holes aside.
    std::uint64_t copiedBytes() const;

    // Runs unzip on the private file into the existing empty folder, once the check has passed, then gives the owner
    // the right to read and write each file and to enter, list and change each folder it wrote. Fails with a
    // RefusedDocumentError before unzip runs where the hard limit on file sizes is below the largest member it
    // extracts; then with a RefusedArchiveError under the rule "file-size-limit" where unzip stopped at the limit on
    // file sizes, with a RefusedDocumentError where the folder's file system has no room left for what unzip was to
    // write, and with the ProcessManagerError of any other failure of unzip.
    void unzip(const std::filesystem::path& folder) const;

    // The limit on the size of each file unzip writes for the contents: one byte more than their largest member.
    static std::uint64_t fileSizeLimit(const DocumentArchiveExpansion::Contents& contents);

    // How unzip is run on the archive behind the descriptor, into the folder, for the selection, under the limit on
    // file sizes: its path, its arguments and what it is given beside them.
    struct UnzipRun {
        std::string executablePath;
        std::vector<std::string> arguments;
        platform::Process::LaunchOptions options;
    };
    static UnzipRun unzipRun(int archive, const std::filesystem::path& folder, const UnzipSelection& selection,
                             std::uint64_t fileSizeLimit);

private:
    // What unzip writes, of the members it may extract: their bytes, and the size of the largest, its largest file.
    struct UnpackedFiles {
        std::uint64_t bytes = 0;
        std::uint64_t largest = 0;
    };
    UnpackedFiles unpackedFiles() const;

    std::filesystem::path document_;
    UnzipSelection selection_;
    platform::FileDescriptor source_;
    platform::FileDescriptor privateFile_;
    archive::ArchiveCopy copy_;
    std::optional<DocumentArchiveExpansion::Contents> contents_;
};

} // namespace quarveltool
