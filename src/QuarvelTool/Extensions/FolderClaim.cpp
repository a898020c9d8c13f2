#include "QuarvelTool/Extensions/FolderClaim.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quarveltool {

namespace {

void removeLeftovers(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& isLeftover) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (isLeftover(entries->path().filename().string())) {
            std::error_code ignored;
            std::filesystem::remove_all(entries->path(), ignored);
        }
    }
}

} // namespace

FolderClaim::FolderClaim(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& isLeftover)
    : descriptor_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (descriptor_ < 0) {
        return;
    }
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
        removeLeftovers(folder, isLeftover);
    }
    // Taking the shared lock turns an exclusive one into it.
    while (::flock(descriptor_, LOCK_SH) != 0 && errno == EINTR) {
    }
}

FolderClaim::FolderClaim(FolderClaim&& other) noexcept : descriptor_(other.descriptor_) {
    other.descriptor_ = -1;
}

FolderClaim::~FolderClaim() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

} // namespace quarveltool
