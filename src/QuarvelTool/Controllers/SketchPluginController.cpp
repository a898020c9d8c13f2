/*
 * Installs a plugin bundle into the plugin folder and clears the other copies found there.
 * install() reads the offered version, claims the folder, looks for copies and returns early when
 * a single copy is current; otherwise replace() does the work. That goes in a fixed order: copy
 * the bundle to a side name, swap it in, then remove the old copies, so a failure before the swap
 * leaves the installed ones alone. The changes in replace() run through platform::SignalCleanup,
 * and side names carry a recognisable pattern so that a later install can clear leftovers.
 */
#include "QuarvelTool/Controllers/SketchPluginController.hpp"

#include "QuarvelTool/Extensions/FileManager.hpp"
#include "QuarvelTool/Extensions/FolderClaim.hpp"
#include "QuarvelTool/Extensions/VersionComparison.hpp"

#include "Platform/FatalError.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Json/Reader.hpp"
#include "Platform/SignalCleanup.hpp"
#include "Platform/Url.hpp"
#include "Platform/Uuid.hpp"

#include <algorithm>
#include <array>

namespace quarveltool {

namespace {

using Controller = SketchPluginController;

constexpr std::string_view manifestPathComponent = "Contents/Sketch/manifest.json";
constexpr std::string_view versionKey = "version";
constexpr std::string_view pluginsPathBelowHome = "Library/Application Support/com.bohemiancoding.sketch3/Plugins";

std::filesystem::path homeDirectory() {
    if (auto home = platform::fs::homeDirectory()) {
        return *home;
    }
    platform::fatalError("Locating home directory failed");
}

std::string bundleFileName() {
    return std::string(Controller::pluginName) + "." + std::string(Controller::pluginExtension);
}

// Made absolute first, so a relative path is resolved against the current directory before it
// becomes a file URL for messages and errors.
std::string urlText(const std::filesystem::path& path) {
    return platform::Url::fileUrl(std::filesystem::absolute(path).string()).absoluteString();
}

std::string joined(const std::vector<std::string>& texts) {
    std::string result;
    for (const auto& text : texts) {
        result += (result.empty() ? "" : ", ") + text;
    }
    return result;
}

constexpr std::string_view stagingPurpose = "installing";
constexpr std::string_view replacedPurpose = "replaced";
// isSideName() goes through this list, so a purpose missing here would leave its side copies
// unrecognised by later installs.
constexpr std::array<std::string_view, 2> sidePurposes{stagingPurpose, replacedPurpose};

// Shared by sideName() and isSideName(), so the names made and the names recognised cannot drift
// apart.
std::string sideNamePrefix(std::string_view purpose) {
    return "." + bundleFileName() + "-" + std::string(purpose) + "-";
}

// A hidden name beside the destination that Sketch does not take for a plugin, on the same file system so that
// moving from it to the destination is a rename.
std::filesystem::path sideName(const std::filesystem::path& destination, std::string_view purpose) {
    return destination.parent_path() / (sideNamePrefix(purpose) + platform::makeUuidString());
}

// The whole rest after the prefix must be a UUID. A name that ends in "-installing-old" is
// therefore not taken for a side copy and is left alone.
bool isSideName(std::string_view name) {
    return std::any_of(sidePurposes.begin(), sidePurposes.end(), [name](std::string_view purpose) {
        auto prefix = sideNamePrefix(purpose);
        return name.starts_with(prefix) && platform::isUuidString(name.substr(prefix.size()));
    });
}

bool liesInside(const std::filesystem::path& folder, const std::filesystem::path& item) {
    // Compares whole path components, not characters: "a/b" contains "a/b/c" but not "a/bc". A
    // path does not lie inside itself, because then no component of the item is left over.
    auto [folderRest, itemRest] = std::mismatch(folder.begin(), folder.end(), item.begin(), item.end());
    return folderRest == folder.end() && itemRest != item.end();
}

// The copies that are not inside another copy: removing the outer copy removes them, and after the swap a path
// inside the destination would name a part of the new copy.
std::vector<std::filesystem::path> outermost(const std::vector<std::filesystem::path>& copies) {
    std::vector<std::filesystem::path> result;
    for (const auto& copy : copies) {
        // The list is compared with itself, which works because liesInside() is false for equal
        // paths; otherwise each copy would rule itself out.
        bool isNested = std::any_of(copies.begin(), copies.end(),
                                    [&](const std::filesystem::path& other) { return liesInside(other, copy); });
        if (!isNested) {
            result.push_back(copy);
        }
    }
    return result;
}

std::vector<std::filesystem::path> relativeCopies(const std::filesystem::path& pluginsDirectory, Logger& logger) {
    try {
        return FileManager::subpathsOfDirectory(pluginsDirectory, bundleFileName());
    } catch (const platform::Error& error) {
        logger.logDebug("Subpaths of Sketch plugins directory at " + pluginsDirectory.string() +
                            " failed with error: " + error.description(),
                        "");
        // A folder that cannot be searched counts as holding no copies, and the install goes on.
        return {};
    }
}

void logCopyFailure(const std::filesystem::path& destination, const platform::Error& error, Logger& logger) {
    logger.logError(
        "Copying Sketch plugin to directory " + urlText(destination) + " failed with " + error.description(), "");
}

bool putInPlace(const std::filesystem::path& staging, const std::filesystem::path& destination, Logger& logger) {
    try {
        platform::fs::moveItem(staging, destination);
        return true;
    } catch (const platform::Error& error) {
        logCopyFailure(destination, error, logger);
        return false;
    }
}

void logReplacementFailure(const platform::fs::ReplacementError& error, const std::filesystem::path& destination,
                           const std::filesystem::path& previous, Logger& logger) {
    // When setting the old copy aside failed, the new one was never moved, so the message speaks
    // of removing. In the other case a second message may follow: if putting the old copy back
    // failed too, it names the side path the copy was set aside to.
    if (error.step() == platform::fs::ReplacementError::Step::settingAside) {
        logger.logError("Removing Sketch plugin at " + urlText(destination) + " failed with " + error.description(),
                        "");
        return;
    }
    logCopyFailure(destination, error, logger);
    if (const auto& puttingBack = error.puttingBackFailure()) {
        logger.logError("Restoring Sketch plugin at " + urlText(destination) + " from " + urlText(previous) +
                            " failed with " + puttingBack->description(),
                        "");
    }
}

} // namespace

Controller::Error::Error(Case failure)
    : platform::Error(errorDomain, static_cast<long long>(failure.index()), ""), failure_(std::move(failure)) {}

std::string Controller::Error::description() const {
    if (std::holds_alternative<ReadingBundlePluginVersionFailed>(failure_)) {
        return "readingBundlePluginVersionFailed";
    }
    // std::get relies on Case having just two alternatives; a third would throw
    // std::bad_variant_access here.
    return "installingBundlePluginFailed(url: " +
           urlText(std::get<InstallingBundlePluginFailed>(failure_).destination) + ")";
}

std::filesystem::path Controller::sketchPluginsDirectory() {
    return homeDirectory() / pluginsPathBelowHome;
}

std::string Controller::install(const std::filesystem::path& bundle, Logger& logger,
                                const std::filesystem::path& pluginsDirectory) {
    // Read before the folder is claimed, so a bundle without a version fails before anything
    // changes.
    auto offeredVersion = version(bundle);
    if (!offeredVersion) {
        throw Error(Error::ReadingBundlePluginVersionFailed{});
    }
    // Side copies that killed installs left go first, also where the installed copy proves current.
    FolderClaim claim(pluginsDirectory, isSideName);
    auto relativePaths = relativeCopies(pluginsDirectory, logger);
    std::vector<std::filesystem::path> copies;
    for (const auto& relativePath : relativePaths) {
        copies.push_back(pluginsDirectory / relativePath);
    }
    // A single copy may lie in a subfolder; if it is current it stays where it is. With two or
    // more copies the install goes on whatever their versions, to bring them down to one.
    if (copies.size() == 1) {
        auto installedVersion = version(copies.front());
        // Equal counts as current: installed 2.0 is kept when 2.0 or 1.0 is offered and replaced
        // when 3.0 is. An installed copy whose version cannot be read is replaced.
        if (installedVersion && compareNumerically(*installedVersion, *offeredVersion) != std::weak_ordering::less) {
            logger.logDebug(
                "Sketch plugin at " + urlText(copies.front()) + " is up-to-date (" + *installedVersion + ")", "");
            return *installedVersion;
        }
    } else if (copies.size() > 1) {
        std::vector<std::string> paths;
        std::vector<std::string> versions;
        for (std::size_t index = 0; index < copies.size(); ++index) {
            // Relative paths keep the warning short; the two lists share their order, and an
            // unreadable version is listed as an empty text.
            paths.push_back(relativePaths[index].string());
            versions.push_back(version(copies[index]).value_or(""));
        }
        logger.logWarning("Located " + std::to_string(copies.size()) + " Sketch plugins at " + joined(paths) + " (" +
                              joined(versions) + ")",
                          "");
    }
    replace(outermost(copies), bundle, pluginsDirectory / bundleFileName(), logger);
    return *offeredVersion;
}

// Gives no value when the manifest is missing, is not a regular file, does not parse or has no
// text version. For the offered bundle that ends the install; for an installed copy it means the
// copy cannot count as current.
std::optional<std::string> Controller::version(const std::filesystem::path& bundle) {
    auto manifest = bundle / manifestPathComponent;
    // With the error_code overload a file that cannot be examined yields false instead of an
    // exception.
    std::error_code error;
    // Only a regular file is read: a pipe in its place would block the read.
    if (!std::filesystem::is_regular_file(manifest, error)) {
        return std::nullopt;
    }
    try {
        platform::json::Reader reader;
        return reader.parse(platform::fs::readFile(manifest), {}).container().decode<std::string>(versionKey);
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

bool Controller::copy(const std::filesystem::path& bundle, const std::filesystem::path& staging,
                      const std::filesystem::path& destination, Logger& logger) {
    try {
        platform::fs::copyItem(bundle, staging);
        return true;
    } catch (const platform::Error& error) {
        logCopyFailure(destination, error, logger);
        return false;
    }
}

// Each failure is logged and the loop goes on, so one stubborn copy does not keep the others from
// being removed.
void Controller::remove(const std::vector<std::filesystem::path>& bundles, Logger& logger) {
    for (const auto& bundle : bundles) {
        try {
            platform::fs::removeItem(bundle);
        } catch (const platform::Error& error) {
            logger.logError("Removing Sketch plugin at " + urlText(bundle) + " failed with " + error.description(), "");
        }
    }
}

void Controller::replace(const std::vector<std::filesystem::path>& copies, const std::filesystem::path& bundle,
                         const std::filesystem::path& destination, Logger& logger) {
    // Every change below is made whole under the clean-up lock, and the side names are listed before anything is
    // there, so that a signal finds the installed copy or the complete new one at the destination and removes the
    // side copies.
    auto staging = sideName(destination, stagingPurpose);
    // Does not return: it clears the staging copy and throws, so the steps after a call to it are
    // not reached.
    auto fail = [&] {
        platform::SignalCleanup::change([&] {
            // A copy that failed before creating anything leaves nothing here, and removing it
            // would log a second, misleading error.
            if (platform::fs::isOccupied(staging)) {
                remove({staging}, logger);
            }
        });
        throw Error(Error::InstallingBundlePluginFailed{destination});
    };
    bool isCopied = false;
    {
        // A copy that runs out of descriptors or memory throws past `copy` and `fail`, leaving the folders it made so
        // far at the staging name.
        platform::SignalCleanup::UndoOnFailure removesAPartialCopy;
        platform::SignalCleanup::reserve(staging);
        platform::SignalCleanup::change([&] { isCopied = copy(bundle, staging, destination, logger); });
    }
    if (!isCopied) {
        fail();
    }
    // Splits the found copies: the one at the destination will be set aside by the swap, the rest
    // are only removed afterwards. With copies at the destination and in a subfolder "old",
    // previous gets a side name and obsolete holds the one in "old".
    std::vector<std::filesystem::path> obsolete;
    std::optional<std::filesystem::path> previous;
    for (const auto& installed : copies) {
        // Plain path equality is enough, since both sides were built by appending to the same
        // plugin folder path.
        if (installed == destination) {
            previous = sideName(destination, replacedPurpose);
            platform::SignalCleanup::reserve(*previous);
        } else {
            obsolete.push_back(installed);
        }
    }
    bool isInPlace = false;
    platform::SignalCleanup::change([&] { isInPlace = swapIn(staging, destination, previous, logger); });
    // The copies in obsolete have not been touched yet, so a failed swap costs none of them.
    if (!isInPlace) {
        fail();
    }
    logger.logDebug("Copied Sketch plugin to " + urlText(destination), "");
    // Added only after the swap succeeded; until then it may be needed to put the old copy back.
    if (previous) {
        obsolete.push_back(*previous);
    }
    // Problems here are logged by remove() and do not fail the install, because the new copy is
    // already in place.
    platform::SignalCleanup::change([&] { remove(obsolete, logger); });
}

bool Controller::swapIn(const std::filesystem::path& staging, const std::filesystem::path& destination,
                        const std::optional<std::filesystem::path>& previous, Logger& logger) {
    // Without a known copy at the destination there is nothing to set aside, and a plain move is
    // enough.
    if (!previous) {
        return putInPlace(staging, destination, logger);
    }
    try {
        platform::fs::replaceItem(destination, staging, *previous);
        return true;
    } catch (const platform::fs::ReplacementError& error) {
        logReplacementFailure(error, destination, *previous, logger);
        return false;
    }
}

} // namespace quarveltool
