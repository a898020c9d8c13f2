#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quarveltool {

// File-system steps the tool's controllers share. Failures are the platform's FileError naming the path concerned,
// so that the error mapping can name the file.
struct FileManager {
    // Copies the item at the source to the destination, replacing what is there or creating the destination's
    // missing parent folders. Nothing is undone after a failure.
    static void replaceItem(const std::filesystem::path& source, const std::filesystem::path& destination);

    // The paths below the folder, relative to it, whose last component is exactly the name.
    static std::vector<std::filesystem::path> subpathsOfDirectory(const std::filesystem::path& directory,
                                                                  std::string_view lastPathComponent);

    // The full paths of every item below the folder that is not a folder, leaving out the excluded folder inside it
    // with everything below. A folder that cannot be listed or holds no such item fails with a platform::Error in the
    // file-manager domain, code -2.
    static std::vector<std::filesystem::path> paths(const std::filesystem::path& directory,
                                                    const std::filesystem::path& excludedFolder = {});

    // A path argument or a path in the directives made absolute as the system takes it: a relative path from the
    // current folder, with "." and ".." left in place for the system to resolve, never collapsed with the text (after
    // a link, ".." leads out of the link's target). A path that names no place (empty, relative while the current
    // folder cannot be found, or with a "." or ".." after a file or a missing folder) fails as a missing file would:
    // with a FileError (no such file) naming the path, or the first file read in it when it names a folder, so that
    // the failure reads as the one of a missing folder.
    static std::filesystem::path absolutePath(const std::filesystem::path& path,
                                              const std::filesystem::path& firstFileInFolder = {});
};

} // namespace quarveltool
