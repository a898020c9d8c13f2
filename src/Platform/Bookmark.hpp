#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Bookmark data: the platform's saved reference to a file, as other applications keep it in their user defaults.
// The data are binary: a "book" header, a data area that begins with the offset of the first table of contents,
// tables whose entries map keys to typed items, and among the items the array of the file's path components.
class Bookmark {
public:
    // The bookmarked item: "/" followed by the path components that the data keep.
    std::filesystem::path path;

    // Reads the path out of the data. Data that are not a bookmark, or whose offsets, lengths or path components
    // are out of bounds, fail with a platform::Error in the Cocoa domain, code 259 (a file in the wrong format).
    static Bookmark read(std::string_view data);

    // Reads the bookmark and requires its item to be there; an item that no longer exists fails with a FileError
    // naming its path.
    static std::filesystem::path resolve(std::string_view data);
};

} // namespace platform
