#pragma once

#include "QuarvelTool/Extensions/FolderClaim.hpp"

#include <filesystem>
#include <string_view>

namespace quarveltool {

// A folder of its own for one piece of work: made with an unpredictable name, open to its owner only, and removed
// with everything in it when the work ends, whether it succeeded or not. Downloads and unpacked archives wait here
// until they are complete, so nobody else can read, replace or plant files in them meanwhile. The folder is listed in
// platform::SignalCleanup while it lives, so that a signal ending the process removes it too; what a killed run left
// goes when a later run claims the parent (FolderClaim), as each run does while its staging folder lives.
class StagingFolder {
public:
    // Makes the folder inside the parent, which is created when missing and must be a real folder of the current
    // user that only its owner may enter; it is made so when it is not. Fails with a FileError naming the folder.
    static StagingFolder make(const std::filesystem::path& parent, std::string_view namePrefix);
    // Claims the parent for staging folders of the name prefix, removing those that killed runs left there, once it has
    // required the parent, where a folder or a link is there, to be as make requires it.
    static FolderClaim claimParent(const std::filesystem::path& parent, std::string_view namePrefix);

    ~StagingFolder();
    StagingFolder(StagingFolder&& other) noexcept;
    StagingFolder& operator=(StagingFolder&&) = delete;
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& component) const { return path_ / component; }

private:
    StagingFolder(std::filesystem::path path, FolderClaim claim) : path_(std::move(path)), claim_(std::move(claim)) {}

    std::filesystem::path path_;
    // Released only once the folder is removed.
    FolderClaim claim_;
};

} // namespace quarveltool
