#pragma once

#include "Platform/FileDescriptor.hpp"

#include <filesystem>
#include <functional>
#include <string_view>

namespace quarveltool {

// A run's claim on a folder it shares with other runs and where it makes side entries (a staging copy, an entry set
// aside) that it removes itself unless it is killed. The claim is a shared lock on the folder, held while the run's
// side entries may lie there: a run that takes the folder while no other run holds a claim knows that the side entries
// it finds were left by killed runs, and removes them. Side entries are told by their names, which a run gives only
// to its own.
class FolderClaim {
public:
    // Claims the folder, first removing the entries whose names `isLeftover` accepts where no other run holds a
    // claim (waiting only while another run removes them). Where no folder is there (nothing at the path, or what is
    // there is no folder), or the file system keeps no locks, the folder is claimed in name only and nothing in it is
    // removed: the caller makes the folder, or fails to make its entries there. Any other failure to open or list the
    // folder fails the claim, since without the lock another run could remove this one's side entries: with an
    // OpenFileShortage when no descriptor is left, otherwise with a FileError naming the folder.
    FolderClaim(const std::filesystem::path& folder, const std::function<bool(std::string_view name)>& isLeftover);
    FolderClaim(FolderClaim&& other) noexcept = default;
    FolderClaim& operator=(FolderClaim&&) = delete;
    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;

private:
    platform::FileDescriptor descriptor_;
};

} // namespace quarveltool
