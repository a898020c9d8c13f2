#pragma once

// A path for the readers that take one: the bytes in a file that lives in memory, private to the process and gone
// with it, without touching the disk.

#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

class InMemoryFile {
public:
    explicit InMemoryFile(std::string_view bytes) : descriptor_(::memfd_create("fuzzInput", MFD_CLOEXEC)) {
        isWritten_ =
            descriptor_ >= 0 && ::write(descriptor_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    ~InMemoryFile() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    InMemoryFile(const InMemoryFile&) = delete;
    InMemoryFile& operator=(const InMemoryFile&) = delete;

    bool isWritten() const { return isWritten_; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(descriptor_); }

private:
    int descriptor_;
    bool isWritten_ = false;
};
