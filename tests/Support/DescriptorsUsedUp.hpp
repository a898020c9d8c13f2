#pragma once

// Takes every descriptor this process may still open under a limit of 64 but the spare ones, for one scope, so that
// what opens a file, a folder's listing, a pipe or a child finds none left. The removal benchmark uses it too.

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sys/resource.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fixture {

class DescriptorsUsedUp {
public:
    explicit DescriptorsUsedUp(std::size_t spare = 0) {
        ::getrlimit(RLIMIT_NOFILE, &previous_);
        rlimit few{64, previous_.rlim_max};
        if (::setrlimit(RLIMIT_NOFILE, &few) != 0) {
            throw std::system_error(errno, std::generic_category(), "Lowering the limit of open files");
        }
        for (int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC); descriptor >= 0;
             descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) {
            held_.push_back(descriptor);
        }
        for (; spare > 0 && !held_.empty(); --spare) {
            ::close(held_.back());
            held_.pop_back();
        }
    }
    ~DescriptorsUsedUp() {
        for (int descriptor : held_) {
            ::close(descriptor);
        }
        ::setrlimit(RLIMIT_NOFILE, &previous_);
    }
    DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
    DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

private:
    rlimit previous_{};
    std::vector<int> held_;
};

} // namespace fixture
