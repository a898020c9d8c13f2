#include "QuarvelTool/Extensions/FolderClaim.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/FolderEntries.hpp"
#include "Platform/QuietRemoval.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quarveltool {

namespace {

// The folder's descriptor, or none where no folder is there to claim: nothing at the path, or something that is no
// folder. Each caller meets that itself, as it goes on to make the folder or to make its entries there.
int openFolder(const std::filesystem::path& folder) {
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0 && errno != ENOENT && errno != ENOTDIR) {
        platform::fs::failFileOperation("Claiming the folder", folder, errno, platform::FileError::Code::readFailed);
    }
    return descriptor;
}

// Lists and removes through the descriptor the claim holds, so that the folder cleaned is the folder locked, whatever
// its path names meanwhile.
void removeLeftovers(int folder, const std::filesystem::path& path,
                     const std::function<bool(std::string_view)>& isLeftover) {
    platform::fs::FolderEntries entries(folder);
    while (const auto* entry = entries.next()) {
        if (isLeftover(entry->d_name)) {
            platform::fs::removeItemQuietly(folder, entry->d_name);
        }
    }
    if (entries.error() != 0) {
        platform::fs::failFileOperation("Listing the folder", path, entries.error(),
                                        platform::FileError::Code::readFailed);
    }
}

} // namespace

FolderClaim::FolderClaim(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& isLeftover)
    : descriptor_(openFolder(folder)) {
    if (descriptor_ < 0) {
        return;
    }
    try {
        if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
            removeLeftovers(descriptor_, folder, isLeftover);
        }
    } catch (...) {
        // No destructor runs for a claim that was never made: its lock goes with the descriptor here.
        ::close(descriptor_);
        throw;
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
