#pragma once

#include <cstdint>
#include <sys/resource.h>

namespace platform {

// Lowers the process's limit on the size of any file it writes (RLIMIT_FSIZE) to at most the given bytes while it
// lives, and puts the earlier limit back after; it never raises a limit. A child takes the limit in force at its start:
// Process holds one for the start of a child given a file-size limit, which no other start shares. The process itself
// ignores SIGXFSZ, so its own writes past the limit would fail meanwhile as on a full disk.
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
