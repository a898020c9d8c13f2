/*
 * Tests the process-wide list by which a command's file changes are undone when a signal ends the
 * process. Each test gets its own temporary folder, makes changes through SignalCleanup, then
 * plays the signal's part by stopping changes and undoing what is listed, and compares the folder
 * with what should be left. Other tests block the changes of other threads, refuse rename flags,
 * make steps or allocations fail, or undo a scope's steps when an exception leaves it. The list
 * outlives a test, so SetUp clears it through keepAll before each one.
 */
#include "Platform/SignalCleanup.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Support/FailingAllocation.hpp"
#include "Support/RefusedFileSystemCalls.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using platform::SignalCleanup;

namespace {

class SignalCleanupTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto pattern = (fs::path(testing::TempDir()) / "quarvel-cleanup-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so the pattern has to be a mutable
        // string.
        folder = mkdtemp(pattern.data());
        // The list is the process's own: what earlier tests listed is kept, not removed here.
        SignalCleanup::keepAll();
    }
    void TearDown() override { fs::remove_all(folder); }

    // What a signal ending the process removes.
    static void removeAsASignalWould() {
        // undoAll takes the lock that stopChanges returned, so changes are always stopped before
        // the list is undone.
        auto stopped = SignalCleanup::stopChanges();
        SignalCleanup::undoAll(stopped);
    }

    // The path returned by the callback is what gets listed, so the file is written first and a
    // failed write lists nothing.
    void makeFile(const fs::path& path) {
        SignalCleanup::make([&path] {
            platform::fs::writeFile(path, "made");
            return path;
        });
    }

    // Every entry below the folder, by its path relative to it.
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            // The relative path is worked out from the text alone, so a symbolic link appears
            // under its own name and not its target's.
            names.insert(entry.path().lexically_relative(folder).string());
        }
        return names;
    }

    fs::path folder;
};

} // namespace

TEST_F(SignalCleanupTest, ASignalRemovesWhatTheCommandMadeAndNothingThatWasThere) {
    platform::fs::writeFile(folder / "earlier.txt", "earlier");
    fs::create_directories(folder / "existing");
    // This folder already exists, so the call must list nothing, or the undo would take "existing"
    // away.
    SignalCleanup::createDirectories(folder / "existing");
    // Three levels are missing here and all three must be listed: the expected set holds neither
    // "new" nor anything below it.
    SignalCleanup::createDirectories(folder / "new" / "deeper" / "work");
    makeFile(folder / "new" / "deeper" / "work" / "image.png");
    makeFile(folder / "existing" / "image.png");
    fs::create_symlink(folder / "earlier.txt", folder / "link");
    // The link is made beforehand and the callback only reports its path, which is enough to have
    // it listed.
    SignalCleanup::make([this] { return folder / "link"; });

    removeAsASignalWould();

    EXPECT_EQ(entries(), (std::set<std::string>{"earlier.txt", "existing"}));
    EXPECT_EQ(platform::fs::readFile(folder / "earlier.txt"), "earlier") << "a link goes, not what it names";
}

TEST_F(SignalCleanupTest, WhatTheCommandRemovedOrKeptIsNoLongerListed) {
    SignalCleanup::createDirectories(folder / "work");
    makeFile(folder / "work" / "part.png");
    makeFile(folder / "image.png");
    // One call removes the folder with part.png inside it and must also drop both from the list.
    // Otherwise the undo would remove the "work" folder made again below.
    SignalCleanup::remove(folder / "work");
    EXPECT_EQ(entries(), std::set<std::string>{"image.png"});
    // Made again by someone else after the command removed it: no longer the command's to remove.
    fs::create_directories(folder / "work");

    // The last output is written within keepAll, so there is no moment at which it exists while
    // the other files are still due for removal.
    SignalCleanup::keepAll([this] { platform::fs::writeFile(folder / "output.json", "complete"); });
    removeAsASignalWould();

    EXPECT_EQ(entries(), (std::set<std::string>{"image.png", "output.json", "work"}));
}

TEST_F(SignalCleanupTest, AFailedCreationListsNothingAndAFailedLastStepKeepsTheList) {
    auto failure = [] { return platform::FileError(platform::FileError::Code::writeFailed, "failed", "x"); };
    // The callback throws before it returns a path, so there is nothing to list, and the exception
    // reaches the caller.
    EXPECT_THROW(SignalCleanup::make([&failure]() -> fs::path { throw failure(); }), platform::FileError);
    makeFile(folder / "image.png");
    // A last step that throws leaves the list in force, so image.png must still go with the signal
    // below.
    EXPECT_THROW(SignalCleanup::keepAll([&failure] { throw failure(); }), platform::FileError);

    removeAsASignalWould();

    EXPECT_TRUE(entries().empty());
}

TEST_F(SignalCleanupTest, ChangesWaitWhileASignalEndsTheProcess) {
    platform::fs::writeFile(folder / "earlier.png", "earlier");
    // From here until the unlock this thread holds changes off, and the three tasks below have to
    // wait inside make, change and keepAll.
    auto stopped = SignalCleanup::stopChanges();
    // The async policy matters: a deferred task would not start by itself, and wait_for would
    // report deferred instead of timeout.
    auto creation = std::async(std::launch::async, [this] { makeFile(folder / "image.png"); });
    auto removal = std::async(std::launch::async,
                              [this] { SignalCleanup::change([this] { fs::remove(folder / "earlier.png"); }); });
    auto keeping = std::async(std::launch::async, [this] {
        SignalCleanup::keepAll([this] { platform::fs::writeFile(folder / "output.json", "complete"); });
    });

    for (auto* change : {&creation, &removal, &keeping}) {
        EXPECT_EQ(change->wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    }
    EXPECT_EQ(entries(), std::set<std::string>{"earlier.png"});
    // The lock has to go before the get calls, which would otherwise wait forever for tasks that
    // cannot proceed.
    stopped.unlock();
    for (auto* change : {&creation, &removal, &keeping}) {
        // Besides waiting, get rethrows an exception from the task, so a failed change fails the
        // test.
        change->get();
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"image.png", "output.json"}));
}

TEST_F(SignalCleanupTest, AReplacedEntryComesBackOnASignalAndGivesWayOnceTheCommandKeepsItsOutput) {
    struct Case {
        const char* name;
        // What lies at the path before, and what the command puts there: "file", "folder" or nothing.
        const char* earlier;
        const char* replacement;
    };
    const Case cases[] = {
        {"a file by a file", "file", "file"},
        {"a file by nothing", "file", nullptr},
        {"a folder by a file", "folder", "file"},
        {"a file by a folder", "file", "folder"},
        {"nothing by a folder", nullptr, "folder"},
    };
    // The kind must not be null, as it is compared with a std::string; the calls below check for a
    // missing entry first.
    auto put = [](const fs::path& path, const char* kind, const std::string& contents) {
        if (kind == std::string("folder")) {
            fs::create_directories(path);
            platform::fs::writeFile(path / "inside", contents);
        } else {
            platform::fs::writeFile(path, contents);
        }
    };
    // Describes an entry as text so that states can be compared: a file holding "new" gives "new",
    // a folder with that text inside gives "folder of new", and a missing path gives "nothing".
    auto held = [](const fs::path& path) -> std::string {
        if (fs::is_directory(path)) {
            return "folder of " + platform::fs::readFile(path / "inside");
        }
        return fs::exists(path) ? platform::fs::readFile(path) : "nothing";
    };
    // Five cases, each signalled or kept, each with rename flags taken or refused, make twenty
    // rounds.
    for (const auto& c : cases) {
        for (bool isKept : {false, true}) {
            for (bool takesRenameFlags : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + (isKept ? ", kept" : ", signalled") +
                             (takesRenameFlags ? "" : ", rename flags refused"));
                // Declared inside the loop so that a refusal ends with its round and does not
                // affect the next one.
                std::optional<fixture::RefusedRenameFlags> refused;
                if (!takesRenameFlags) {
                    refused.emplace();
                }
                // A kept round leaves "work" on disk. Removing it here lets createDirectories
                // below find it missing and list it again.
                fs::remove_all(folder / "out");
                fs::remove_all(folder / "work");
                fs::create_directories(folder / "out");
                // "work" is made through the clean-up and "out" is not, so a signal removes the
                // first and leaves the second.
                SignalCleanup::createDirectories(folder / "work");
                if (c.earlier) {
                    put(folder / "out" / "image", c.earlier, "earlier");
                }
                std::optional<fs::path> replacement;
                if (c.replacement) {
                    replacement = folder / "work" / "new";
                    put(*replacement, c.replacement, "new");
                }
                // Both descriptions are taken before the replacement, which changes what lies at
                // these paths.
                auto before = held(folder / "out" / "image");
                auto after = c.replacement ? held(*replacement) : "nothing";

                SignalCleanup::replace(folder / "out" / "image", replacement, folder / "work" / "aside");
                EXPECT_EQ(held(folder / "out" / "image"), after);
                if (isKept) {
                    SignalCleanup::keepAll();
                } else {
                    removeAsASignalWould();
                }

                // For "a file by a folder", a kept round expects "folder of new" and a signalled
                // one "earlier".
                EXPECT_EQ(held(folder / "out" / "image"), isKept ? after : before);
                EXPECT_EQ(fs::exists(folder / "work"), isKept);
                // The earlier entry must not linger where it was set aside: it gives way when the
                // output is kept and returns to its place on a signal.
                EXPECT_FALSE(fs::exists(folder / "work" / "aside"));
            }
        }
    }
}

TEST_F(SignalCleanupTest, AFailedReplacementLeavesTheEarlierEntryAndListsNothing) {
    platform::fs::writeFile(folder / "image.png", "earlier");
    fs::create_directories(folder / "work");

    for (bool takesRenameFlags : {true, false}) {
        SCOPED_TRACE(takesRenameFlags ? "rename flags taken" : "rename flags refused");
        std::optional<fixture::RefusedRenameFlags> refused;
        if (!takesRenameFlags) {
            refused.emplace();
        }
        // The replacement was never created, so the step has to fail both with and without rename
        // flags.
        EXPECT_THROW(
            SignalCleanup::replace(folder / "image.png", folder / "work" / "missing.png", folder / "work" / "aside"),
            platform::FileError);
        // Undoing after the failure shows that no half-finished step stayed listed, since that
        // could remove or move image.png.
        removeAsASignalWould();

        EXPECT_EQ(entries(), (std::set<std::string>{"image.png", "work"}));
        EXPECT_EQ(platform::fs::readFile(folder / "image.png"), "earlier");
    }
}

TEST_F(SignalCleanupTest, AnEarlierEntryThatCouldNotBePutBackComesBackWithTheUndo) {
    platform::fs::writeFile(folder / "image.png", "earlier");
    fs::create_directories(folder / "work");
    platform::fs::writeFile(folder / "work" / "new.png", "new");
    {
        // The predicate picks out moves whose target is image.png. The fixture lives only in this
        // block, so it is gone when the undo below moves the earlier entry back.
        fixture::EntryPutFirst entryPutFirst(
            [this](const fs::path&, const fs::path& target) { return target == folder / "image.png"; });
        EXPECT_THROW(
            SignalCleanup::replace(folder / "image.png", folder / "work" / "new.png", folder / "work" / "aside"),
            platform::FileError);
    }
    removeAsASignalWould();

    // new.png stays because it was written without the clean-up and the failed replacement did not
    // use it up.
    EXPECT_EQ(entries(), (std::set<std::string>{"image.png", "work", "work/new.png"}));
    EXPECT_EQ(platform::fs::readFile(folder / "image.png"), "earlier");
}

// Memory may run out at any allocation: where it does within a change, the change is either not made or made and
// listed, so that a signal still finds every earlier entry in its place.
TEST_F(SignalCleanupTest, AChangeThatRunsOutOfMemoryIsNotMadeOrIsListed) {
    // The paths are made before any allocation may fail, so that only the clean-up's own allocations fail.
    const auto image = folder / "image.png";
    const std::optional<fs::path> replacement = folder / "work" / "new.png";
    const auto aside = folder / "work" / "aside";
    // Starts as true so that the first round runs. Each round lets one more allocation succeed
    // than the last, and the loop ends with the first round in which none failed.
    bool hasStruck = true;
    for (int allocationsBefore = 0; hasStruck; ++allocationsBefore) {
        SCOPED_TRACE("a replacement failing at allocation " + std::to_string(allocationsBefore));
        // A round that succeeded may have used up new.png, so the folder and both files are set up
        // afresh.
        fs::remove_all(folder / "work");
        fs::create_directories(folder / "work");
        platform::fs::writeFile(image, "earlier");
        platform::fs::writeFile(*replacement, "new");
        {
            fixture::FailingAllocation failing(allocationsBefore);
            try {
                SignalCleanup::replace(image, replacement, aside);
            } catch (const std::bad_alloc&) {
                EXPECT_EQ(platform::fs::readFile(image), "earlier") << "replaced, but failed";
            }
            // Read while the fixture still exists; the undo after the block then runs with
            // allocations working again.
            hasStruck = failing.struck();
        }
        removeAsASignalWould();
        // This holds whether the replacement threw or returned: either it was not made, or it was
        // listed and has now been undone.
        EXPECT_EQ(platform::fs::readFile(image), "earlier");
    }

    // The list grows as steps are listed, so some step meets a failing allocation once the list is full.
    std::optional<fs::path> failedToList;
    // The bound only keeps the loop finite if no allocation ever fails, which the assertion below
    // then reports.
    for (int index = 0; index < 4096 && !failedToList; ++index) {
        const auto path = folder / ("made-" + std::to_string(index));
        // The copy is made up front and moved out by the callback, so that returning the path
        // needs no allocation. The callback calls mkdir directly for the same reason.
        auto pending = path;
        std::function<fs::path()> create = [&pending] {
            ::mkdir(pending.c_str(), 0700);
            return std::move(pending);
        };
        fixture::FailingAllocation failing(0);
        try {
            SignalCleanup::make(create);
        } catch (const std::bad_alloc&) {
            failedToList = path;
        }
    }
    ASSERT_TRUE(failedToList) << "no allocation failed";
    // The folder was created before listing it failed, so make must have removed it again before
    // throwing.
    EXPECT_FALSE(fs::exists(*failedToList)) << "made, but failed";
    removeAsASignalWould();
    // Folders from the earlier rounds were listed and go here; image.png and "work" were made
    // without the clean-up and stay.
    EXPECT_EQ(entries(), (std::set<std::string>{"image.png", "work"}));
}

TEST_F(SignalCleanupTest, AFailureUndoesTheStepsListedInItsScopeAndLeavesTheOthersListed) {
    // Listed before the scope opens, so the failure below must leave it both on disk and on the
    // list.
    makeFile(folder / "before.png");
    platform::fs::writeFile(folder / "image.png", "earlier");
    EXPECT_THROW(
        {
            SignalCleanup::UndoOnFailure undoesOnFailure;
            SignalCleanup::makeTemporary([this] {
                fs::create_directories(folder / "work");
                return folder / "work";
            });
            platform::fs::writeFile(folder / "work" / "new.png", "new");
            SignalCleanup::replace(folder / "image.png", folder / "work" / "new.png", folder / "work" / "image.png");
            makeFile(folder / "made.png");
            throw std::runtime_error("failed");
        },
        std::runtime_error);
    // While the exception unwinds the scope, made.png and the temporary folder go and the
    // replacement is reversed.
    EXPECT_EQ(entries(), (std::set<std::string>{"before.png", "image.png"}));
    EXPECT_EQ(platform::fs::readFile(folder / "image.png"), "earlier");

    {
        // This scope ends without an exception and undoes nothing, so listed.png stays listed and
        // goes with before.png at the signal.
        SignalCleanup::UndoOnFailure leftNormally;
        makeFile(folder / "listed.png");
    }
    removeAsASignalWould();

    EXPECT_EQ(entries(), std::set<std::string>{"image.png"});
}

TEST_F(SignalCleanupTest, WhatIsOnlyTemporaryGoesWhenTheCommandKeepsItsOutput) {
    // Unlike an entry listed by make, a temporary one is removed by keepAll instead of being
    // spared.
    SignalCleanup::makeTemporary([this] {
        fs::create_directories(folder / "work");
        return folder / "work";
    });
    makeFile(folder / "image.png");

    SignalCleanup::keepAll();
    // The undo after keepAll shows that image.png is no longer listed.
    removeAsASignalWould();

    EXPECT_EQ(entries(), std::set<std::string>{"image.png"});
}
