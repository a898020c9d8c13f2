#pragma once

// A path for the readers that take one: the bytes in a file that lives in memory, private to the process and gone
// with it, without touching the disk.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

class InMemoryFile {
public:
    // Ends the fuzzing where the file cannot be made: every later input would go unread, the process being out of
    // descriptors, as a reader that leaks one would leave it.
    explicit InMemoryFile(std::string_view bytes) : descriptor_(::memfd_create("fuzzInput", MFD_CLOEXEC)) {
        if (descriptor_ < 0 || ::write(descriptor_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            std::fputs("The in-memory file could not be made.\n", stderr);
            std::abort();
        }
    }
    ~InMemoryFile() { ::close(descriptor_); }
    InMemoryFile(const InMemoryFile&) = delete;
    InMemoryFile& operator=(const InMemoryFile&) = delete;

    int descriptor() const { return descriptor_; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(descriptor_); }

private:
    int descriptor_;
};
