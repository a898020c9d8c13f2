#include "Platform/FileSizeLimit.hpp"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace platform {

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &earlier_) != 0) {
        throw std::system_error(errno, std::generic_category(), "Reading the limit on file sizes");
    }
    rlimit lowered = earlier_;
    lowered.rlim_cur = std::min<rlim_t>(earlier_.rlim_cur, static_cast<rlim_t>(bytes));
    // Lowering the soft limit never exceeds the hard one, so the system has no reason to refuse it.
    if (::setrlimit(RLIMIT_FSIZE, &lowered) != 0) {
        throw std::system_error(errno, std::generic_category(), "Lowering the limit on file sizes");
    }
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &earlier_);
}

} // namespace platform
