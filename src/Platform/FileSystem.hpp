#pragma once

#include "Platform/Error.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::fs {

// Whole-file read; a missing or unreadable file fails with a FileError naming the path.
std::string readFile(const std::filesystem::path& path);
// Writes the whole file, replacing it; fails with a FileError naming the path.
void writeFile(const std::filesystem::path& path, std::string_view contents);
bool exists(const std::filesystem::path& path);
// Whether anything is at the path, a link included whatever it points to.
bool isOccupied(const std::filesystem::path& path);
bool isDirectory(const std::filesystem::path& path);
// The entries of a folder, sorted by name; fails with a FileError naming the folder.
std::vector<std::filesystem::path> contentsOfDirectory(const std::filesystem::path& path);
void createDirectories(const std::filesystem::path& path);
// Creates a folder only its owner may enter (0700), with any missing parents.
void createPrivateDirectories(const std::filesystem::path& path);
void removeItem(const std::filesystem::path& path);
// Moves without replacing: fails with a FileError when the target exists.
void moveItem(const std::filesystem::path& source, const std::filesystem::path& target);
// Swaps two existing entries (files, folders, links, each of any kind) in one step; false, with nothing changed, where
// that fails or the file system cannot swap entries.
bool exchangeItems(const std::filesystem::path& first, const std::filesystem::path& second);
// Copies a file or folder; fails with a FileError when the target exists.
void copyItem(const std::filesystem::path& source, const std::filesystem::path& target);

} // namespace platform::fs

namespace platform::fs {

// A folder named by an environment variable; unset, empty or relative values count as unset.
std::optional<std::filesystem::path> absoluteFolderFromEnvironment(const char* name);
// The user's home folder: $HOME when absolute, else the account's entry; nothing when neither is known.
std::optional<std::filesystem::path> homeDirectory();

} // namespace platform::fs
