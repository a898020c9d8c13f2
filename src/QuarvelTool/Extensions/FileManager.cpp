#include "QuarvelTool/Extensions/FileManager.hpp"

#include "QuarvelTool/Constant.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/OpenFileShortage.hpp"

#include <cstring>

namespace quarveltool {

namespace {

// Appends the paths below the subfolder, relative to the listed folder, in the order of a recursive listing:
// each entry, then what is below it. A subfolder further down that cannot be listed is left out with everything
// below it, so one unreadable corner hides nothing else. Links to folders are not followed, and the excluded folder,
// if any, is passed over with everything below it. Returns why the subfolder itself could not be listed, if it could
// not. A shortage of descriptors hides nothing: it fails the listing.
std::error_code appendSubpaths(const std::filesystem::path& directory, const std::filesystem::path& subfolder,
                               const std::filesystem::path& excludedFolder,
                               std::vector<std::filesystem::path>& subpaths) {
    std::error_code error;
    std::filesystem::directory_iterator entries(directory / subfolder, error);
    if (error) {
        platform::OpenFileShortage::throwIfShortage(error, "Listing the folder “" + (directory / subfolder).string() +
                                                               "”");
        return error;
    }
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (entries->path() == excludedFolder) {
            continue;
        }
        auto subpath = subfolder / entries->path().filename();
        subpaths.push_back(subpath);
        std::error_code ignored;
        if (entries->symlink_status(ignored).type() == std::filesystem::file_type::directory) {
            appendSubpaths(directory, subpath, excludedFolder, subpaths);
        }
    }
    return {};
}

// Lists every path below the folder, relative to it, but the excluded folder's; fails when the folder itself cannot
// be listed.
std::vector<std::filesystem::path> allSubpaths(const std::filesystem::path& directory,
                                               const std::filesystem::path& excludedFolder = {}) {
    std::vector<std::filesystem::path> subpaths;
    if (auto error = appendSubpaths(directory, {}, excludedFolder, subpaths)) {
        throw platform::FileError(platform::FileError::Code::readFailed,
                                  "Listing the folder “" + directory.string() + "” failed: " + error.message(),
                                  directory.string());
    }
    return subpaths;
}

bool isDotComponent(const std::filesystem::path& component) {
    return component == "." || component == "..";
}

// The path up to its last "." or ".." component, that one included; empty when it has none.
std::filesystem::path throughLastDotComponent(const std::filesystem::path& path) {
    std::filesystem::path prefix;
    std::filesystem::path throughLastDot;
    for (const auto& component : path) {
        prefix /= component;
        if (isDotComponent(component)) {
            throughLastDot = prefix;
        }
    }
    return throughLastDot;
}

// A path that names no place fails as a missing file, naming the file a missing folder would fail at.
[[noreturn]] void failResolving(const std::filesystem::path& path, const std::filesystem::path& firstFileInFolder,
                                const std::string& reason) {
    auto named = firstFileInFolder.empty() ? path : path / firstFileInFolder;
    throw platform::FileError(platform::FileError::Code::noSuchFile,
                              "Resolving the path \u201C" + path.string() + "\u201D failed: " + reason, named.string());
}

} // namespace

void FileManager::replaceItem(const std::filesystem::path& source, const std::filesystem::path& destination) {
    if (platform::fs::isOccupied(destination)) {
        platform::fs::removeItem(destination);
    } else if (destination.has_parent_path()) {
        platform::fs::createDirectories(destination.parent_path());
    }
    platform::fs::copyItem(source, destination);
}

std::vector<std::filesystem::path> FileManager::subpathsOfDirectory(const std::filesystem::path& directory,
                                                                    std::string_view lastPathComponent) {
    std::vector<std::filesystem::path> matches;
    for (auto& subpath : allSubpaths(directory)) {
        if (subpath.filename() == lastPathComponent) {
            matches.push_back(std::move(subpath));
        }
    }
    return matches;
}

std::vector<std::filesystem::path> FileManager::paths(const std::filesystem::path& directory,
                                                      const std::filesystem::path& excludedFolder) {
    std::vector<std::filesystem::path> files;
    try {
        for (const auto& subpath : allSubpaths(directory, excludedFolder)) {
            auto path = directory / subpath;
            if (platform::fs::exists(path) && !platform::fs::isDirectory(path)) {
                files.push_back(std::move(path));
            }
        }
    } catch (const platform::FileError&) {
        files.clear();
    }
    if (files.empty()) {
        throw platform::Error(std::string(Constant::fileManagerErrorDomain), -2,
                              "No files in directory " + directory.string());
    }
    return files;
}

std::filesystem::path FileManager::absolutePath(const std::filesystem::path& path,
                                                const std::filesystem::path& firstFileInFolder) {
    if (path.empty()) {
        failResolving(path, firstFileInFolder, "the path is empty");
    }
    std::error_code error;
    auto absolutePath = std::filesystem::absolute(path, error);
    if (error) {
        failResolving(path, firstFileInFolder, "the current folder cannot be found (" + error.message() + ")");
    }
    // The system takes "." and ".." from the folder the path has reached, wherever a link led it, and refuses them
    // after a file or a missing folder. So they stay in the path for the system to resolve, never collapsed with the
    // text before them, and a path the system would refuse names no place. What follows the last of them is made
    // when missing, so only plain names are ever made, as a clean-up that walks up the path by its text expects.
    auto throughLastDot = throughLastDotComponent(absolutePath);
    if (!throughLastDot.empty() && !std::filesystem::is_directory(throughLastDot, error)) {
        failResolving(path, firstFileInFolder,
                      "the folder before a \u201C.\u201D or \u201C..\u201D cannot be entered (" + error.message() +
                          ")");
    }
    return absolutePath;
}

} // namespace quarveltool
