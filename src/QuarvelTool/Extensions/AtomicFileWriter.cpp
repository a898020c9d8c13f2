#include "QuarvelTool/Extensions/AtomicFileWriter.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/OpenFileShortage.hpp"
#include "Platform/SignalCleanup.hpp"
#include "Platform/Uuid.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarveltool {

namespace {

// Hidden and unique, so that nobody takes it for a result and two runs never share one.
std::string temporaryNamePrefix(const std::filesystem::path& path) {
    return "." + path.filename().string() + ".";
}

std::filesystem::path temporaryPathBeside(const std::filesystem::path& path) {
    return path.parent_path() / (temporaryNamePrefix(path) + platform::makeUuidString());
}

bool isTemporaryFileOf(const std::filesystem::path& path, std::string_view name) {
    auto prefix = temporaryNamePrefix(path);
    return name.starts_with(prefix) && platform::isUuidString(name.substr(prefix.size()));
}

// Removes the file if it is a regular file that no live writer holds. The lock is taken without waiting, and the
// file is opened without blocking, so that nothing that lies there can hold up the run. Only a shortage of
// descriptors fails the tidying.
void removeIfAbandoned(const std::filesystem::path& file) {
    int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        platform::OpenFileShortage::throwIfShortage(errno, "Opening the file “" + file.string() + "”");
        return;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(file.c_str());
    }
    ::close(descriptor);
}

// A run killed while it wrote leaves its hidden file behind; the next run into the folder tidies up after it.
void removeAbandonedTemporaryFiles(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (isTemporaryFileOf(path, entries->path().filename().string())) {
            removeIfAbandoned(entries->path());
        }
    }
    platform::OpenFileShortage::throwIfShortage(error, "Listing the folder “" + folder.string() + "”");
}

// Whether the open file is still linked into the folder: another run's tidying may have taken it between its
// creation and its lock.
bool isStillLinked(int descriptor) {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && status.st_nlink > 0;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path path) : path_(std::move(path)) {
    removeAbandonedTemporaryFiles(path_);
    createTemporaryFile();
}

void AtomicFileWriter::createTemporaryFile() {
    while (true) {
        temporaryPath_ = temporaryPathBeside(path_);
        descriptor_ = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor_ < 0) {
            fail(errno);
        }
        // Where the file system keeps no locks, the file stays unlocked and other runs leave it alone.
        if (::flock(descriptor_, LOCK_EX) != 0 || isStillLinked(descriptor_)) {
            return;
        }
        ::close(descriptor_);
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
    if (!isCommitted_) {
        ::unlink(temporaryPath_.c_str());
    }
}

void AtomicFileWriter::write(std::string_view contents) {
    while (!contents.empty()) {
        ssize_t count = ::write(descriptor_, contents.data(), contents.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno);
        }
        contents.remove_prefix(static_cast<std::size_t>(count));
    }
}

void AtomicFileWriter::commit() {
    // The lock lasts while any descriptor of the file is open: a duplicate keeps it until the writer ends, so that no
    // other run takes the closed file for an abandoned one before it is renamed. With no descriptor left for the
    // duplicate the file goes unlocked for that moment; another run that took it then would fail the rename, and leave
    // no file half written.
    int lock = ::dup(descriptor_);
    int closed = ::close(descriptor_);
    descriptor_ = lock;
    if (closed != 0) {
        fail(errno);
    }
    if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        fail(errno);
    }
    isCommitted_ = true;
}

std::unique_ptr<AtomicFileWriter> AtomicFileWriter::makeForCommandOutput(std::filesystem::path path) {
    std::unique_ptr<AtomicFileWriter> writer;
    platform::SignalCleanup::make([&writer, &path] {
        writer = std::make_unique<AtomicFileWriter>(std::move(path));
        return writer->temporaryPath();
    });
    return writer;
}

void AtomicFileWriter::commitAsLastStep() {
    platform::SignalCleanup::keepAll([this] { commit(); });
}

void AtomicFileWriter::fail(int error) const {
    platform::fs::failFileOperation("Writing the file", path_, error, platform::FileError::Code::writeFailed);
}

} // namespace quarveltool
