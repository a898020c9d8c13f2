/*
 * Gives a descriptor one owner at a time: a move hands it over and leaves -1 behind, so that it is
 * closed once. get() only lends the number, which the caller must not close.
 */
#pragma once

#include <unistd.h>

namespace platform {

// An open file descriptor, closed when the value goes; -1 holds none.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor = -1) : descriptor_(descriptor) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        // Without this check a self-move would close the descriptor and end up with -1.
        if (this != &other) {
            reset();
            descriptor_ = other.descriptor_;
            other.descriptor_ = -1;
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return descriptor_; }
    bool isOpen() const { return descriptor_ >= 0; }
    void reset() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
            descriptor_ = -1;
        }
    }

private:
    int descriptor_;
};

} // namespace platform
