#include "Platform/SignalCleanup.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/QuietRemoval.hpp"

#include <algorithm>
#include <exception>
#include <vector>

namespace platform {

namespace {

// One change of the command and how to undo it.
struct Step {
    // Counts the steps ever listed, so that a scope can tell its own from those listed before it.
    std::uint64_t number = 0;
    // What the command made, or put in place of an earlier entry.
    std::filesystem::path path;
    // Where the earlier entry waits, when the command replaced one.
    std::optional<std::filesystem::path> earlier;
    // Made only for the command's work, and removed when the command keeps its output.
    bool isTemporary = false;
};

struct Listing {
    SignalCleanup::Lock mutex;
    std::vector<Step> steps;
    std::uint64_t nextNumber = 0;

    // Room for one more step, made before the change the step stands for: a change that fails for want of memory is
    // one that was not made, never one made but left off the list.
    void makeRoomForOneMore() {
        if (steps.size() == steps.capacity()) {
            steps.reserve(std::max<std::size_t>(16, 2 * steps.capacity()));
        }
    }

    // Lists a step whose paths were copied before its change, into the room made for it: nothing here allocates.
    void add(Step step) noexcept {
        step.number = nextNumber++;
        steps.push_back(std::move(step));
    }
};

// Never destroyed: a signal may arrive while the process exits.
Listing& listing() {
    static auto* const instance = new Listing();
    return *instance;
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
    for (auto path = folder; !fs::isOccupied(path); path = path.parent_path()) {
        missing = path;
        if (path.parent_path() == path) {
            break;
        }
    }
    return missing;
}

// Moves the earlier entry back in place of whatever the command put there: the two swap places and the replacement
// goes, or, where the file system cannot swap entries, the earlier one is moved back over it.
void bringBack(const std::filesystem::path& earlier, const std::filesystem::path& path) {
    if (fs::exchangeItems(earlier, path)) {
        fs::removeItemQuietly(earlier);
        return;
    }
    std::error_code error;
    std::filesystem::rename(earlier, path, error);
    if (error) {
        fs::removeItemQuietly(path);
        std::filesystem::rename(earlier, path, error);
    }
}

void undo(const Step& step) {
    if (step.earlier) {
        bringBack(*step.earlier, step.path);
    } else {
        fs::removeItemQuietly(step.path);
    }
}

void keep(const Step& step) {
    if (step.earlier) {
        fs::removeItemQuietly(*step.earlier);
    }
    if (step.isTemporary) {
        fs::removeItemQuietly(step.path);
    }
}

// Undoes the steps from the first one numbered `first` on, latest first, and takes them off the list.
void undoSince(std::vector<Step>& steps, std::uint64_t first) {
    auto begin =
        std::partition_point(steps.begin(), steps.end(), [first](const Step& step) { return step.number < first; });
    for (auto step = steps.rbegin(); step.base() != begin; ++step) {
        undo(*step);
    }
    steps.erase(begin, steps.end());
}

} // namespace

SignalCleanup::UndoOnFailure::UndoOnFailure() : exceptionsBefore_(std::uncaught_exceptions()) {
    std::lock_guard lock(listing().mutex);
    firstStep_ = listing().nextNumber;
}

SignalCleanup::UndoOnFailure::~UndoOnFailure() {
    if (std::uncaught_exceptions() <= exceptionsBefore_) {
        return;
    }
    std::lock_guard lock(listing().mutex);
    undoSince(listing().steps, firstStep_);
}

void SignalCleanup::make(const std::function<std::filesystem::path()>& create) {
    std::lock_guard lock(listing().mutex);
    listing().makeRoomForOneMore();
    listing().add({.path = create(), .earlier = std::nullopt, .isTemporary = false});
}

void SignalCleanup::reserve(const std::filesystem::path& path) {
    make([&path] { return path; });
}

void SignalCleanup::makeTemporary(const std::function<std::filesystem::path()>& create) {
    std::lock_guard lock(listing().mutex);
    listing().makeRoomForOneMore();
    listing().add({.path = create(), .earlier = std::nullopt, .isTemporary = true});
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

void SignalCleanup::replace(const std::filesystem::path& path, const std::optional<std::filesystem::path>& replacement,
                            const std::filesystem::path& aside) {
    std::lock_guard lock(listing().mutex);
    listing().makeRoomForOneMore();
    if (fs::isOccupied(path)) {
        Step step{.path = path, .earlier = aside, .isTemporary = false};
        try {
            fs::replaceItem(path, replacement, aside);
        } catch (const fs::ReplacementError& error) {
            // An earlier entry that could not be put back waits aside: listed, it comes back with the undo.
            if (error.puttingBackFailure()) {
                listing().add(std::move(step));
            }
            throw;
        }
        listing().add(std::move(step));
    } else if (replacement) {
        Step step{.path = path, .earlier = std::nullopt, .isTemporary = false};
        fs::moveItem(*replacement, path);
        listing().add(std::move(step));
    }
}

void SignalCleanup::change(const std::function<void()>& change) {
    std::lock_guard lock(listing().mutex);
    change();
}

void SignalCleanup::remove(const std::filesystem::path& path) {
    std::lock_guard lock(listing().mutex);
    fs::removeItemQuietly(path);
    std::erase_if(listing().steps, [&path](const Step& step) {
        return isAtOrBelow(step.path, path) || (step.earlier && isAtOrBelow(*step.earlier, path));
    });
}

void SignalCleanup::keepAll(const std::function<void()>& lastStep) {
    std::lock_guard lock(listing().mutex);
    if (lastStep) {
        lastStep();
    }
    auto& steps = listing().steps;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        keep(*step);
    }
    steps.clear();
}

void SignalCleanup::Lock::lock() {
    mutex_.lock();
    holder_.store(std::this_thread::get_id());
}

void SignalCleanup::Lock::unlock() {
    holder_.store(std::thread::id());
    mutex_.unlock();
}

bool SignalCleanup::Lock::isHeldByThisThread() const {
    return holder_.load() == std::this_thread::get_id();
}

bool SignalCleanup::isLockedByThisThread() {
    return listing().mutex.isHeldByThisThread();
}

std::unique_lock<SignalCleanup::Lock> SignalCleanup::stopChanges() {
    return std::unique_lock(listing().mutex);
}

void SignalCleanup::undoAll(const std::unique_lock<Lock>&) {
    undoSince(listing().steps, 0);
}

} // namespace platform
