/*
 * Turns the bookmarks that another application keeps in its defaults into version sources with
 * current paths. The shorter overload fills in the standard preferences folder and the user's
 * Trash, and the longer one does the work: it opens the suite, checks the shape of the saved
 * records, resolves each bookmark and drops files that lie in the Trash. Unusable defaults end the
 * reading with one warning, while a bookmark that fails costs only its own record.
 */
#include "QuarvelTool/Controllers/VersionSourceController.hpp"

#include "QuarvelTool/Constant.hpp"

#include "Platform/Bookmark.hpp"
#include "Platform/Defaults.hpp"
#include "Platform/Error.hpp"

#include <algorithm>
#include <string>

namespace quarveltool {

namespace {

constexpr std::string_view readingDefaultsFailedMessage = "Parsing source files from user defaults failed.";
// Also precedes failures to place a resolved file in relation to the Trash, which are raised in
// the same try block.
constexpr std::string_view resolvingFailedPrefix = "Resolving version source bookmark failed with error: ";

using Records = platform::PropertyList::Dictionary;

std::optional<platform::Defaults> openSuite(std::string_view bundleIdentifier,
                                            const std::optional<std::filesystem::path>& preferencesDirectory) {
    // Without a folder the result is empty, which savedRecords treats like any other unusable
    // defaults.
    if (!preferencesDirectory) {
        return std::nullopt;
    }
    return platform::Defaults::suite(bundleIdentifier, *preferencesDirectory);
}

// The saved records, when every one of them is a dictionary; a single other value makes the whole value unusable.
const Records* savedRecords(const std::optional<platform::Defaults>& defaults) {
    if (!defaults) {
        return nullptr;
    }
    auto sources = defaults->object(VersionSourceController::versionSourcesKey);
    auto records = sources != nullptr ? sources->dictionary() : nullptr;
    if (records == nullptr) {
        return nullptr;
    }
    // An empty dictionary passes this test, so it gives no sources and no warning either.
    bool allRecords = std::all_of(records->begin(), records->end(),
                                  [](const auto& entry) { return entry.second.dictionary() != nullptr; });
    return allRecords ? records : nullptr;
}

// Null both for a missing bookmark and for one stored as another type than data.
const platform::PropertyList::Data* bookmarkData(const platform::PropertyList& record) {
    auto bookmark = record.member(VersionSourceController::bookmarkKey);
    return bookmark != nullptr ? std::get_if<platform::PropertyList::Data>(&bookmark->value) : nullptr;
}

// The item's place with the links of its folders followed but not the item's own: a link in the Trash is in the
// Trash wherever it points.
std::filesystem::path location(const std::filesystem::path& item) {
    // A bare root has no file name to put back after its parent, so it is resolved whole.
    if (!item.has_relative_path()) {
        return std::filesystem::canonical(item);
    }
    return std::filesystem::canonical(item.parent_path()) / item.filename();
}

// Compares whole path components, not characters: "/t/files2/a" is not below "/t/files", because
// "files2" and "files" differ. Equal paths use up both sides, and the item must have something
// left over.
bool liesBelow(const std::filesystem::path& folder, const std::filesystem::path& item) {
    auto [folderRest, itemRest] = std::mismatch(folder.begin(), folder.end(), item.begin(), item.end());
    return folderRest == folder.end() && itemRest != item.end();
}

// Whether the item lies in the Trash; the Trash folder itself is not in the Trash.
bool trashContains(const std::filesystem::path& trash, const std::filesystem::path& item) {
    try {
        // The Trash folder may not exist yet, which weakly_canonical accepts; canonical would
        // throw and cost every source its place in the result.
        return liesBelow(std::filesystem::weakly_canonical(trash), location(item));
    } catch (const std::filesystem::filesystem_error& error) {
        // Rethrown as a platform error, the kind that the loop over the records catches.
        throw platform::FileError(platform::FileError::Code::readFailed,
                                  "Locating \u201C" + item.string() +
                                      "\u201D in relation to the Trash failed: " + error.code().message(),
                                  item.string());
    }
}

} // namespace

std::vector<VersionSource> VersionSourceController::savedVersionSources(std::string_view bundleIdentifier,
                                                                        Logger& logger) {
    return savedVersionSources(bundleIdentifier, logger, platform::Defaults::standardPreferencesDirectory(),
                               trashDirectory());
}

std::vector<VersionSource>
VersionSourceController::savedVersionSources(std::string_view bundleIdentifier, Logger& logger,
                                             const std::optional<std::filesystem::path>& preferencesDirectory,
                                             const std::filesystem::path& trashDirectory) {
    // Must stay alive through the loop, since savedRecords hands back a bare pointer to records it
    // does not own.
    auto defaults = openSuite(bundleIdentifier, preferencesDirectory);
    auto records = savedRecords(defaults);
    if (records == nullptr) {
        logger.logWarning(std::string(readingDefaultsFailedMessage), "");
        return {};
    }
    std::vector<VersionSource> sources;
    for (const auto& [versionIdentifier, record] : *records) {
        auto data = bookmarkData(record);
        if (data == nullptr) {
            continue;
        }
        // The try block stands inside the loop so that the remaining records are still read after
        // a failure.
        try {
            auto path = platform::Bookmark::resolve(data->bytes);
            if (!trashContains(trashDirectory, path)) {
                sources.push_back(VersionSource{versionIdentifier, path.string()});
            }
        } catch (const platform::Error& error) {
            logger.logError(std::string(resolvingFailedPrefix) + error.description(), "");
        }
    }
    return sources;
}

// In the freedesktop layout the trashed items themselves lie in "files", beside the "info" folder
// that describes them.
std::filesystem::path VersionSourceController::trashDirectory() {
    // The application-support folder is the tool's own folder inside the user's data folder, which holds the Trash.
    return Constant::applicationSupportDirectory().parent_path() / "Trash" / "files";
}

} // namespace quarveltool
