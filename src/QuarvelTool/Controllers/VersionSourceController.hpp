#pragma once

#include "QuarvelTool/Controllers/VersionSource.hpp"
#include "QuarvelTool/Logger.hpp"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace quarveltool {

// Reads the version sources that another application saves in its user defaults: under "VersionSources", for each
// version identifier a record whose "Bookmark" holds the bookmark data of the version's source file.
struct VersionSourceController {
    static constexpr std::string_view versionSourcesKey = "VersionSources";
    static constexpr std::string_view bookmarkKey = "Bookmark";

    // The sources whose bookmarks resolve to files outside the Trash, in the order the application stored them.
    // Never fails: unreadable defaults give a warning and no sources, a bookmark that cannot be resolved gives an
    // error record and leaves its source out, and a record without bookmark data is left out silently.
    static std::vector<VersionSource> savedVersionSources(std::string_view bundleIdentifier, Logger& logger);

    // The same, with the application's suite in the preferences folder given (none: the suite cannot be opened)
    // and the Trash folder given.
    static std::vector<VersionSource>
    savedVersionSources(std::string_view bundleIdentifier, Logger& logger,
                        const std::optional<std::filesystem::path>& preferencesDirectory,
                        const std::filesystem::path& trashDirectory);

    // The user's Trash: $XDG_DATA_HOME/Trash/files, by default ~/.local/share/Trash/files.
    static std::filesystem::path trashDirectory();
};

} // namespace quarveltool
