#pragma once

#include <cstdint>
#include <sys/resource.h>

namespace platform {

// Lowers the process's limit on the size of any file it writes (RLIMIT_FSIZE) to at most the given bytes while it
// lives, and puts the earlier limit back after. Children start with the limit in force at their start, and with
// SIGXFSZ at its default, so a child started meanwhile that writes past it is ended by that signal. The process
// itself ignores SIGXFSZ, so its own writes past the limit fail meanwhile as on a full disk: hold it only while the
// process writes nothing large itself. It never raises a limit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit earlier_{};
};

} // namespace platform
