/*
 * Brings a document into a private copy and later hands that copy to an unzip child process.
 * copyDocument opens the source, creates the nameless target and fills it; unzip then needs both
 * that descriptor and the Contents the archive check made from it, so the check has to run between
 * the two. The descriptor and the Contents are what joins these steps, as no state about a
 * document is kept here. A failing system call surfaces as a FileError, a wrong kind of file as a
 * RefusedDocumentError, and a failed unzip is sorted by looking at what it left in the folder.
 */
#include "QuarvelTool/Extensions/DocumentArchiveUnpacking.hpp"

#include "QuarvelTool/Controllers/ProcessManager.hpp"
#include "QuarvelTool/Models/RefusedArchiveError.hpp"

#include "QuarvelKit/Models/Path.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Process.hpp"
#include "Platform/SignalCleanup.hpp"
#include "Platform/Uuid.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quarveltool {

namespace {

// An absolute path, so which program runs does not hang on a search through PATH.
constexpr std::string_view unzipPath = "/usr/bin/unzip";
// The archive as unzip opens it: its descriptor 3, which reopens the very file the check read.
constexpr std::string_view inheritedArchivePath = "/proc/self/fd/3";
constexpr std::size_t copyingBufferSize = std::size_t{1} << 20;

// The error number is a parameter so that callers read errno right after the failed call, before
// another call can overwrite it.
[[noreturn]] void failCopying(const std::filesystem::path& document, int error) {
    platform::fs::failFileOperation("Copying the document", document, error, platform::FileError::Code::writeFailed);
}

// Expects the mode of something other than a regular file: what is left after the three tests is
// then a character or block device. Links do not turn up, since the mode comes from fstat on a
// descriptor opened through them.
std::string_view kindOfEntry(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "a device";
}

// A regular file open for reading, and its size as it was opened.
struct OpenedFile {
    platform::FileDescriptor descriptor;
    // Caps the copy, so bytes appended to the document after it was opened are left out.
    std::uint64_t size = 0;
};

// Opened without waiting, as a named pipe with no writer would have an open wait; anything but a regular file is
// refused before it is read.
OpenedFile openRegularFile(const std::filesystem::path& document) {
    platform::FileDescriptor descriptor(::open(document.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    // fstat is skipped when the open failed, so errno still belongs to whichever of the two calls
    // went wrong.
    if (!descriptor.isOpen() || ::fstat(descriptor.get(), &status) != 0) {
        platform::fs::failFileOperation("Reading the file", document, errno, platform::FileError::Code::readFailed);
    }
    if (!S_ISREG(status.st_mode)) {
        throw RefusedDocumentError(document, "is not unpacked: it is " + std::string(kindOfEntry(status.st_mode)) +
                                                 ", not a regular file.");
    }
    return {std::move(descriptor), static_cast<std::uint64_t>(status.st_size)};
}

// A new file of the folder for this process alone, whose name is gone before this returns: a signal meanwhile
// removes it with the rest of the run's changes.
platform::FileDescriptor unnamedFile(const std::filesystem::path& folder, const std::filesystem::path& document) {
    auto path = folder / (platform::makeUuidString() + ".sketch");
    platform::FileDescriptor file;
    platform::SignalCleanup::make([&] {
        // O_EXCL makes the open fail rather than take over something already at the path, and mode
        // 0600 keeps other users out for as long as the name exists.
        file = platform::FileDescriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!file.isOpen()) {
            failCopying(document, errno);
        }
        return path;
    });
    // The descriptor stays usable without the name: the system frees the file's space when the
    // last descriptor on it closes, so no later clean-up is needed.
    platform::SignalCleanup::remove(path);
    return file;
}

// One write may take fewer bytes than asked: if 60 of 100 are taken, the loop goes on with the 40
// from offset 60. An interrupted write is repeated with nothing advanced.
void writeAll(int descriptor, const char* bytes, std::size_t length, const std::filesystem::path& document) {
    while (length > 0) {
        auto written = ::write(descriptor, bytes, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            failCopying(document, errno);
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Copies the first `size` bytes of the source, or as many as it holds.
void copyBytes(int source, int target, std::uint64_t size, const std::filesystem::path& document) {
    std::string buffer(copyingBufferSize, '\0');
    // The buffer bounds the memory whatever the document's size: 2.5 MiB takes at least three
    // reads, of up to 1 MiB, 1 MiB and 0.5 MiB.
    while (size > 0) {
        auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, buffer.size()));
        auto count = ::read(source, buffer.data(), wanted);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            platform::fs::failFileOperation("Reading the file", document, errno, platform::FileError::Code::readFailed);
        }
        // The file ended before its recorded size, as when it was cut short after the opening; the
        // copy then ends there without an error.
        if (count == 0) {
            return;
        }
        writeAll(target, buffer.data(), static_cast<std::size_t>(count), document);
        size -= static_cast<std::uint64_t>(count);
    }
}

// The first file below the folder larger than the size, by its path from the folder; links are not followed.
std::optional<std::string> fileLargerThan(const std::filesystem::path& folder, std::uint64_t size) {
    // An error in the walk ends the loop as if nothing had been found, so the caller reports
    // unzip's own failure instead.
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator
             entries(folder, std::filesystem::directory_options::skip_permission_denied, error),
         end;
         !error && entries != end; entries.increment(error)) {
        struct stat status {};
        if (::lstat(entries->path().c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            static_cast<std::uint64_t>(status.st_size) > size) {
            return entries->path().lexically_relative(folder).string();
        }
    }
    return std::nullopt;
}

platform::Process::LaunchOptions unzipOptions(int archive, const std::filesystem::path& folder,
                                              std::uint64_t fileSizeLimit) {
    platform::Process::LaunchOptions options;
    options.fileSizeLimit = fileSizeLimit;
    options.coreFileSizeLimit = 0;
    options.environment = std::vector<std::string>{"LC_ALL=C.UTF-8"};
    options.workingDirectory = folder;
    // inheritedArchivePath counts on the child seeing this as descriptor 3, so the two must change
    // together.
    options.inheritedDescriptor = archive;
    return options;
}

} // namespace

const std::vector<std::string>& DocumentArchiveUnpacking::documentMembers() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The "*" goes to unzip as it stands, for unzip to match against the names of the
    // pages.
    static const std::vector<std::string> members{std::string(QuarvelKit::Path::documentPathComponent),
                                                  QuarvelKit::Path::pagePathComponent("*")};
    return members;
}

platform::FileDescriptor DocumentArchiveUnpacking::copyDocument(const std::filesystem::path& document,
                                                                const std::filesystem::path& folder) {
    auto source = openRegularFile(document);
    auto copy = unnamedFile(folder, document);
    copyBytes(source.descriptor.get(), copy.get(), source.size, document);
    return copy;
}

bool DocumentArchiveUnpacking::isSQLiteDatabase(int descriptor) {
    // The length is given because the closing zero byte belongs to the signature; without it the
    // view would end after 15 characters.
    constexpr std::string_view signature("SQLite format 3\0", 16);
    std::string start(signature.size(), '\0');
    // pread leaves the descriptor's offset alone. A failed read (-1) or a file shorter than 16
    // bytes misses the count and gives false.
    auto count = ::pread(descriptor, start.data(), start.size(), 0);
    return count == static_cast<ssize_t>(start.size()) && start == signature;
}

// Members unzip may not extract count as well. Sizes of 10, 400 and 25 give 401; no members give
// 1.
std::uint64_t DocumentArchiveUnpacking::fileSizeLimit(const DocumentArchiveExpansion::Contents& contents) {
    std::uint64_t largest = 0;
    for (const auto& member : contents.members) {
        largest = std::max(largest, member.size);
    }
    return largest + 1;
}

void DocumentArchiveUnpacking::unzip(int archive, const std::filesystem::path& document,
                                     const DocumentArchiveExpansion::Contents& contents,
                                     const std::filesystem::path& folder, const std::vector<std::string>& patterns) {
    // Opening the /proc path anew starts at offset 0, so it does not matter that copying left the
    // descriptor's own offset at the end.
    std::vector<std::string> arguments{std::string(inheritedArchivePath)};
    arguments.insert(arguments.end(), patterns.begin(), patterns.end());
    auto limit = fileSizeLimit(contents);
    try {
        ProcessManager::shared().launchProcess(
            std::string(unzipPath), arguments, platform::QualityOfService::systemDefault,
            platform::Operation::QueuePriority::normal, std::nullopt, unzipOptions(archive, folder, limit));
    } catch (const ProcessManagerError&) {
        // The exception alone does not tell that the limit was hit, so the folder is searched for
        // the evidence. With a largest member of 400 bytes the limit is 401: a file cut off at 401
        // is found as larger than 400, while a complete one of 400 is not. This needs the folder
        // to have been empty, or an older file could be blamed.
        if (auto file = fileLargerThan(folder, limit - 1)) {
            throw RefusedArchiveError(document,
                                      "is not unpacked: a file of it expands past the limit on file sizes, " +
                                          std::to_string(limit - 1) + " bytes, the size of its largest member.",
                                      DocumentArchiveRule::fileSizeLimit, *file);
        }
        throw;
    }
}

} // namespace quarveltool
