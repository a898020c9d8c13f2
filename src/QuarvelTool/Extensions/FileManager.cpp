#include "QuarvelTool/Extensions/FileManager.hpp"

#include "QuarvelTool/Constant.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"

#include <cstring>

namespace quarveltool {

namespace {

// Whether anything is at the path, a dangling symbolic link included.
bool isOccupied(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Lists every path below the folder, relative to it, without following links to folders.
std::vector<std::filesystem::path> allSubpaths(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> subpaths;
    try {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
            subpaths.push_back(entry.path().lexically_relative(directory));
        }
    } catch (const std::filesystem::filesystem_error& error) {
        auto path = error.path1().empty() ? directory : error.path1();
        throw platform::FileError(platform::FileError::Code::readFailed,
                                  "Listing the folder “" + path.string() + "” failed: " + error.code().message(),
                                  path.string());
    }
    return subpaths;
}

} // namespace

void FileManager::replaceItem(const std::filesystem::path& source, const std::filesystem::path& destination) {
    if (isOccupied(destination)) {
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

std::vector<std::filesystem::path> FileManager::paths(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> files;
    try {
        for (const auto& subpath : allSubpaths(directory)) {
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

} // namespace quarveltool
