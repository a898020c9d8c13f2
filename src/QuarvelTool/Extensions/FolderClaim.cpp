#include "QuarvelTool/Extensions/FolderClaim.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/FolderEntries.hpp"
#include "Platform/QuietRemoval.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace quarveltool {

namespace {

// The folder's descriptor, or none where no folder is there to claim: nothing at the path, or something that is no
// folder. Each caller meets that itself, as it goes on to make the folder or to make its entries there.
platform::FileDescriptor openFolder(const std::filesystem::path& folder) {
    platform::FileDescriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!descriptor.isOpen() && errno != ENOENT && errno != ENOTDIR) {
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
    if (!descriptor_.isOpen()) {
        return;
    }
    if (::flock(descriptor_.get(), LOCK_EX | LOCK_NB) == 0) {
        removeLeftovers(descriptor_.get(), folder, isLeftover);
    }
    // Taking the shared lock turns an exclusive one into it.
    while (::flock(descriptor_.get(), LOCK_SH) != 0 && errno == EINTR) {
    }
}

} // namespace quarveltool
