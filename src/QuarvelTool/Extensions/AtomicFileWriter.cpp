#include "QuarvelTool/Extensions/AtomicFileWriter.hpp"

#include "Platform/Error.hpp"
#include "Platform/Uuid.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace quarveltool {

namespace {

// Hidden and unique, so that nobody takes it for a result and two runs never share one.
std::filesystem::path temporaryPathBeside(const std::filesystem::path& path) {
    std::string name = ".";
    name += path.filename().string();
    name += '.';
    name += platform::makeUuidString();
    return path.parent_path() / name;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path path)
    : path_(std::move(path)), temporaryPath_(temporaryPathBeside(path_)) {
    descriptor_ = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor_ < 0) {
        fail(errno);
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
    int closed = ::close(descriptor_);
    descriptor_ = -1;
    if (closed != 0) {
        fail(errno);
    }
    if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        fail(errno);
    }
    isCommitted_ = true;
}

void AtomicFileWriter::fail(int error) const {
    throw platform::FileError(platform::FileError::Code::writeFailed,
                              "Writing the file “" + path_.string() + "” failed: " + std::strerror(error),
                              path_.string());
}

} // namespace quarveltool
