#include "QuarvelTool/Extensions/DocumentArchive.hpp"

#include "QuarvelTool/Controllers/ProcessManager.hpp"
#include "QuarvelTool/Extensions/UnzipProgram.hpp"
#include "QuarvelTool/Models/RefusedArchiveError.hpp"

#include "Platform/Error.hpp"
#include "Platform/FatalError.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/FolderEntries.hpp"
#include "Platform/Process.hpp"
#include "Platform/SignalCleanup.hpp"
#include "Platform/Uuid.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace quarveltool {

namespace {

// The archive as unzip opens it: its descriptor 3, which reopens the private file.
constexpr std::string_view inheritedArchivePath = "/proc/self/fd/3";

std::string_view kindOfEntry(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    return "a device";
}

// Opened without waiting, as a named pipe with no writer would have an open wait; anything but a regular file is
// refused before it is read. A socket cannot be opened at all, and fails as the system says.
platform::FileDescriptor openRegularFile(const std::filesystem::path& document) {
    platform::FileDescriptor descriptor(::open(document.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (!descriptor.isOpen() || ::fstat(descriptor.get(), &status) != 0) {
        platform::fs::failFileOperation("Reading the file", document, errno, platform::FileError::Code::readFailed);
    }
    if (!S_ISREG(status.st_mode)) {
        throw RefusedDocumentError(document, "is not unpacked: it is " + std::string(kindOfEntry(status.st_mode)) +
                                                 ", not a regular file.");
    }
    return descriptor;
}

// A file of the folder with a name, where the file system has no unnamed ones; the name goes at once, and where it
// cannot, the run fails, for the name would outlive it. A signal meanwhile removes the file with the rest of the run's
// changes.
platform::FileDescriptor fileWhoseNameGoesAtOnce(const std::filesystem::path& folder,
                                                 const std::filesystem::path& document) {
    auto path = folder / (platform::makeUuidString() + ".sketch");
    platform::FileDescriptor file;
    platform::SignalCleanup::make([&] {
        file = platform::FileDescriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!file.isOpen()) {
            archive::failCopying(document, folder, errno);
        }
        return path;
    });
    platform::SignalCleanup::remove(path);
    if (platform::fs::isOccupied(path)) {
        throw RefusedDocumentError(document, "is not unpacked: the file \u201C" + path.string() +
                                                 "\u201D, which dump made empty for unzip to read a copy of it from, "
                                                 "cannot be removed from its folder. Remove it once the folder "
                                                 "allows it.");
    }
    return file;
}

// A file without a name: the file system's unnamed temporary file where it has one.
platform::FileDescriptor fileWithoutAName(const std::filesystem::path& folder, const std::filesystem::path& document) {
    platform::FileDescriptor file(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600));
    if (file.isOpen()) {
        return file;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        archive::failCopying(document, folder, errno);
    }
    return fileWhoseNameGoesAtOnce(folder, document);
}

// A file for this process alone, which no other process can reach by a name, and which unzip may open again through
// /proc for reading whatever the user's mask of modes.
platform::FileDescriptor privateFile(const std::filesystem::path& folder, const std::filesystem::path& document) {
    auto file = fileWithoutAName(folder, document);
    if (::fchmod(file.get(), 0600) != 0) {
        archive::failCopying(document, folder, errno);
    }
    return file;
}

// unzip opens the private file as /proc/self/fd/3: where /proc shows no such descriptor, it could not.
void requireProc(int descriptor, const std::filesystem::path& document) {
    struct stat shown {};
    struct stat held {};
    auto path = "/proc/self/fd/" + std::to_string(descriptor);
    if (::stat(path.c_str(), &shown) != 0 || ::fstat(descriptor, &held) != 0 || shown.st_ino != held.st_ino ||
        shown.st_dev != held.st_dev) {
        throw RefusedDocumentError(document, "is not unpacked: dump hands it to unzip through /proc, which is not "
                                             "mounted here.");
    }
}

// What an entry below the unpacked folder is: the folder that holds it, open, its name there, its status (a link's
// own), and its path from the unpacked folder.
struct UnpackedEntry {
    int parent;
    const char* name;
    const struct stat& status;
    const std::string& path;
};

// Calls `visit` with each entry below the open folder, a folder before its entries, which are read through a
// descriptor of the folder's own once `visit` has returned: the paths used never grow with the unpacked folder's own,
// which may be nearly as long as a path may be. Fails with a FileError naming the unpacked folder where one cannot be
// read.
void visitEntriesBelow(int folder, const std::string& prefix, const std::filesystem::path& top,
                       const std::function<void(const UnpackedEntry&)>& visit) {
    auto entries = std::make_unique<platform::fs::FolderEntries>(folder);
    while (const auto* entry = entries->next()) {
        struct stat status {};
        if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            platform::fs::failFileOperation("Reading the unpacked folder", top, errno,
                                            platform::FileError::Code::readFailed);
        }
        auto path = prefix + entry->d_name;
        visit({folder, entry->d_name, status, path});
        if (S_ISDIR(status.st_mode)) {
            platform::FileDescriptor subfolder(
                ::openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!subfolder.isOpen()) {
                platform::fs::failFileOperation("Reading the unpacked folder", top, errno,
                                                platform::FileError::Code::readFailed);
            }
            visitEntriesBelow(subfolder.get(), path + "/", top, visit);
        }
    }
    if (entries->error() != 0) {
        platform::fs::failFileOperation("Reading the unpacked folder", top, entries->error(),
                                        platform::FileError::Code::readFailed);
    }
}

void visitEntriesBelow(const std::filesystem::path& folder, const std::function<void(const UnpackedEntry&)>& visit) {
    platform::FileDescriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!descriptor.isOpen()) {
        platform::fs::failFileOperation("Reading the unpacked folder", folder, errno,
                                        platform::FileError::Code::readFailed);
    }
    visitEntriesBelow(descriptor.get(), "", folder, visit);
}

// What unzip wrote below a folder, read in one walk after it failed: the first file larger than a size, by its path
// from the folder, and the bytes of all the files.
struct WrittenFiles {
    std::optional<std::string> firstLargerThanLimit;
    std::uint64_t bytes = 0;
};

WrittenFiles filesWritten(const std::filesystem::path& folder, std::uint64_t limit) {
    WrittenFiles written;
    visitEntriesBelow(folder, [&written, limit](const UnpackedEntry& entry) {
        if (!S_ISREG(entry.status.st_mode)) {
            return;
        }
        auto size = static_cast<std::uint64_t>(entry.status.st_size);
        written.bytes += size;
        if (!written.firstLargerThanLimit && size > limit) {
            written.firstLargerThanLimit = entry.path;
        }
    });
    return written;
}

// unzip is given a soft limit on file sizes as high as the hard limit allows (Process::LaunchOptions): only a hard
// limit below the largest file it writes keeps it from unpacking, which the run then says before unzip starts.
void requireFileSizeLimitAllows(std::uint64_t largestFile, const std::filesystem::path& document) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_max < largestFile) {
        throw RefusedDocumentError(document, "is not unpacked: unzip writes a file of " + std::to_string(largestFile) +
                                                 " bytes from it, which the limit on file sizes, " +
                                                 std::to_string(limit.rlim_max) + " bytes, does not allow.");
    }
}

// Whether the bytes written and the room left on the folder's file system fall short of what unzip was to write.
bool lacksRoomFor(const std::filesystem::path& folder, std::uint64_t written, std::uint64_t bytes) {
    struct statvfs room {};
    return ::statvfs(folder.c_str(), &room) == 0 &&
           written + static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize < bytes;
}

// unzip gives what it writes the modes the archive gives, which may leave the owner unable to read a file, or to list
// or empty a folder: each file is made the owner's to read and write, each folder the owner's to list, enter and
// change, before it is listed.
void giveOwnerAccess(const std::filesystem::path& folder) {
    visitEntriesBelow(folder, [&folder](const UnpackedEntry& entry) {
        mode_t added = S_ISDIR(entry.status.st_mode) ? S_IRWXU : S_ISREG(entry.status.st_mode) ? S_IRUSR | S_IWUSR : 0;
        if (added != 0 && ::fchmodat(entry.parent, entry.name, (entry.status.st_mode & 07777) | added, 0) != 0) {
            platform::fs::failFileOperation("Making the unpacked files readable", folder / entry.path, errno,
                                            platform::FileError::Code::writeFailed);
        }
    });
}

} // namespace

DocumentArchive::DocumentArchive(std::filesystem::path document, const std::filesystem::path& folder,
                                 UnzipSelection selection)
    : document_(std::move(document)), selection_(std::move(selection)), source_(openRegularFile(document_)),
      privateFile_(privateFile(folder, document_)), copy_(privateFile_.get(), document_, folder) {
    requireProc(privateFile_.get(), document_);
}

bool DocumentArchive::isSQLiteDatabase() const {
    constexpr std::string_view signature("SQLite format 3\0", 16);
    std::string start(signature.size(), '\0');
    auto count = ::pread(source_.get(), start.data(), start.size(), 0);
    return count == static_cast<ssize_t>(start.size()) && start == signature;
}

const DocumentArchiveExpansion::Contents& DocumentArchive::check(const GenerousBound& expansionBound) {
    archive::ArchiveFile file(source_.get(), document_, &copy_);
    contents_ = DocumentArchiveExpansion::check(file, document_, expansionBound, selection_);
    return *contents_;
}

const DocumentArchiveExpansion::Contents& DocumentArchive::contents() const {
    if (!contents_) {
        platform::fatalError("The contents of a document are asked for before the archive check has passed it.");
    }
    return *contents_;
}

DocumentArchive::UnpackedFiles DocumentArchive::unpackedFiles() const {
    UnpackedFiles files;
    for (const auto& member : contents().members) {
        if (member.mayBeExtracted) {
            files.bytes += member.size;
            files.largest = std::max(files.largest, member.size);
        }
    }
    return files;
}

std::uint64_t DocumentArchive::copiedBytes() const {
    struct stat status {};
    if (::fstat(privateFile_.get(), &status) != 0) {
        return 0;
    }
    constexpr std::uint64_t blockSize = 512;
    return static_cast<std::uint64_t>(status.st_blocks) * blockSize;
}

std::uint64_t DocumentArchive::fileSizeLimit(const DocumentArchiveExpansion::Contents& contents) {
    std::uint64_t largest = 0;
    for (const auto& member : contents.members) {
        largest = std::max(largest, member.size);
    }
    return largest + 1;
}

DocumentArchive::UnzipRun DocumentArchive::unzipRun(int archive, const std::filesystem::path& folder,
                                                    const UnzipSelection& selection, std::uint64_t fileSizeLimit) {
    UnzipRun run{
        std::string(UnzipProgram::path), {std::string(inheritedArchivePath)}, UnzipProgram::fixedEnvironment()};
    run.arguments.insert(run.arguments.end(), selection.patterns().begin(), selection.patterns().end());
    run.options.fileSizeLimit = fileSizeLimit;
    run.options.coreFileSizeLimit = 0;
    run.options.workingDirectory = folder;
    run.options.inheritedDescriptor = archive;
    run.options.keepsOwnerRights = true;
    return run;
}

void DocumentArchive::unzip(const std::filesystem::path& folder) const {
    requireFileSizeLimitAllows(unpackedFiles().largest, document_);
    auto limit = fileSizeLimit(contents());
    auto run = unzipRun(privateFile_.get(), folder, selection_, limit);
    try {
        ProcessManager::shared().launchProcess(run.executablePath, run.arguments,
                                               platform::QualityOfService::systemDefault,
                                               platform::Operation::QueuePriority::normal, std::nullopt, run.options);
    } catch (const ProcessManagerError&) {
        auto written = filesWritten(folder, limit - 1);
        if (written.firstLargerThanLimit) {
            throw RefusedArchiveError(document_,
                                      "is not unpacked: a file of it expands past the limit on file sizes, " +
                                          std::to_string(limit - 1) + " bytes, the size of its largest member.",
                                      DocumentArchiveRule::fileSizeLimit, *written.firstLargerThanLimit);
        }
        if (auto bytes = unpackedFiles().bytes; lacksRoomFor(folder, written.bytes, bytes)) {
            throw RefusedDocumentError(document_, "is not unpacked: the folder \u201C" + folder.parent_path().string() +
                                                      "\u201D has no space left for what unzip writes, " +
                                                      std::to_string(bytes) + " bytes, beside the copy it reads from, " +
                                                      std::to_string(copiedBytes()) + " bytes.");
        }
        throw;
    }
    giveOwnerAccess(folder);
}

} // namespace quarveltool
