#include "Platform/SignalCleanup.hpp"

#include "Platform/FileSystem.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {

namespace {

struct Listing {
    std::mutex mutex;
    std::vector<std::filesystem::path> paths;
};

// Never destroyed: a signal may arrive while the process exits.
Listing& listing() {
    static auto* const instance = new Listing();
    return *instance;
}

void removeQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

bool isAtOrBelow(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // "a/b/" names the folder "a/b".
    auto named = folder.has_filename() ? folder : folder.parent_path();
    auto [folderRest, pathRest] = std::mismatch(named.begin(), named.end(), path.begin(), path.end());
    return folderRest == named.end();
}

// The outermost of the folder and its parents that does not exist yet, or none when the folder exists.
std::optional<std::filesystem::path> outermostMissing(const std::filesystem::path& folder) {
    std::optional<std::filesystem::path> missing;
    std::error_code error;
    for (auto path = folder; !std::filesystem::exists(std::filesystem::symlink_status(path, error));
         path = path.parent_path()) {
        missing = path;
        if (path.parent_path() == path) {
            break;
        }
    }
    return missing;
}

} // namespace

void SignalCleanup::make(const std::function<std::filesystem::path()>& create) {
    std::lock_guard lock(listing().mutex);
    listing().paths.push_back(create());
}

void SignalCleanup::createDirectories(const std::filesystem::path& folder) {
    auto missing = outermostMissing(folder);
    if (!missing) {
        fs::createDirectories(folder);
        return;
    }
    make([&folder, &missing] {
        fs::createDirectories(folder);
        return *missing;
    });
}

void SignalCleanup::change(const std::function<void()>& change) {
    std::lock_guard lock(listing().mutex);
    change();
}

void SignalCleanup::remove(const std::filesystem::path& path) {
    std::lock_guard lock(listing().mutex);
    removeQuietly(path);
    std::erase_if(listing().paths, [&path](const auto& listed) { return isAtOrBelow(listed, path); });
}

void SignalCleanup::keepAll(const std::function<void()>& lastStep) {
    std::lock_guard lock(listing().mutex);
    if (lastStep) {
        lastStep();
    }
    listing().paths.clear();
}

std::unique_lock<std::mutex> SignalCleanup::stopChanges() {
    return std::unique_lock(listing().mutex);
}

void SignalCleanup::removeAll(const std::unique_lock<std::mutex>&) {
    auto& paths = listing().paths;
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
        removeQuietly(*path);
    }
    paths.clear();
}

} // namespace platform
