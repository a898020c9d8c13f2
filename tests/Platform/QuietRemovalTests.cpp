#include "Platform/QuietRemoval.hpp"

#include "Platform/FileDescriptor.hpp"
#include "Platform/FolderEntries.hpp"
#include "Platform/Support/FailingAllocation.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/DescriptorsUsedUp.hpp"
#include "Support/FolderChain.hpp"
#include "Support/InterposedFileCalls.hpp"
#include "Support/LittleAddressSpace.hpp"
#include "Support/SystemCallFilter.hpp"
#include "Support/Unprivileged.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <malloc.h>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool isOccupied(const fs::path& path) {
    return fs::exists(fs::symlink_status(path));
}

void writeFiles(const fs::path& folder, int count, const std::string& prefix = "file") {
    fs::create_directories(folder);
    for (int index = 0; index < count; ++index) {
        std::ofstream(folder / (prefix + std::to_string(index))) << prefix << index;
    }
}

// The names in the folder and every folder below it, by their paths inside it.
std::set<std::string> treeEntries(const fs::path& folder) {
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        entries.insert(entry.path().lexically_relative(folder).string());
    }
    return entries;
}

// Gives its user every right on the folder and on each folder below it again, so that all of it can go, as only the
// superuser may remove what a folder its user may not write in holds. It throws nothing, so that it may run as a test
// ends however it ends: what it cannot reach it passes over.
void openUp(const fs::path& tree) {
    std::error_code error;
    fs::permissions(tree, fs::perms::owner_all, fs::perm_options::add, error);
    fs::recursive_directory_iterator entry(tree, fs::directory_options::skip_permission_denied, error);
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        std::error_code entryError;
        if (!entry->is_symlink(entryError) && entry->is_directory(entryError)) {
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, entryError);
        }
    }
}

// Removes what is at the path, whatever rights its folders leave their user.
void openUpAndRemove(const fs::path& path) {
    openUp(path);
    fs::remove_all(path);
}

// Gives its user every right on each folder of the tree again as the scope ends, however the test ends, so that the
// tree can go.
class OpenedUpAtTheEnd {
public:
    explicit OpenedUpAtTheEnd(fs::path tree) : tree_(std::move(tree)) {}
    ~OpenedUpAtTheEnd() { openUp(tree_); }
    OpenedUpAtTheEnd(const OpenedUpAtTheEnd&) = delete;
    OpenedUpAtTheEnd& operator=(const OpenedUpAtTheEnd&) = delete;

private:
    fs::path tree_;
};

// Folders nested `depth` deep, each named `name` and holding three files, and `files` files in the deepest one, made
// through open folders, so that no path length limits them.
void makeNestedFolders(const fs::path& top, int depth, const std::string& name, int files = 3) {
    fixture::makeFolderChain(
        top, depth, [&name](int) { return name; },
        [depth, files](int folder, int level) {
            for (int file = 0; file < (level == depth ? files : 3); ++file) {
                fixture::makeFileIn(folder, std::to_string(file));
            }
        });
}

// A tree in a folder of the test's own, beside a folder outside it whose files must stay whatever the removal meets.
class QuietRemovalTest : public testing::Test {
protected:
    QuietRemovalTest() {
        writeFiles(outside, 5, "kept");
        std::ofstream(root / "outside-file") << "kept";
    }

    void expectOutsideUntouched() {
        EXPECT_EQ(treeEntries(outside), (std::set<std::string>{"kept0", "kept1", "kept2", "kept3", "kept4"}));
        EXPECT_TRUE(fs::is_regular_file(root / "outside-file"));
    }

    fixture::TemporaryFolder root;
    // Goes before the folder does, and gives back the rights that a test, passing or failing, left taken away in it.
    OpenedUpAtTheEnd openedUp{root.path()};
    fs::path outside = root / "outside";
    fs::path tree = root / "tree";
};

TEST_F(QuietRemovalTest, RemovesWhatIsAtThePathWithEverythingInItAndALinkAsALink) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& tree, const fs::path& outside)> make;
        std::string path;
    };
    const std::vector<Case> cases{
        {"a file", [](const fs::path& tree, const fs::path&) { std::ofstream(tree) << "file"; }, "tree"},
        {"an empty folder", [](const fs::path& tree, const fs::path&) { fs::create_directories(tree); }, "tree"},
        {"a folder of files, folders and links",
         [](const fs::path& tree, const fs::path& outside) {
             writeFiles(tree / "a" / "b", 3);
             writeFiles(tree / "c", 40);
             fs::create_directories(tree / "a" / "empty");
             fs::create_directory_symlink(outside, tree / "a" / "linkToFolder");
             fs::create_symlink(outside.parent_path() / "outside-file", tree / "c" / "linkToFile");
             fs::create_symlink("missing", tree / "dangling");
         },
         "tree"},
        {"a link to a folder",
         [](const fs::path& tree, const fs::path& outside) { fs::create_directory_symlink(outside, tree); }, "tree"},
        {"a folder named with a final slash", [](const fs::path& tree, const fs::path&) { writeFiles(tree / "a", 3); },
         "tree/"},
        {"a link named with a final slash",
         [](const fs::path& tree, const fs::path& outside) { fs::create_directory_symlink(outside, tree); }, "tree/"},
        {"nothing", [](const fs::path&, const fs::path&) {}, "tree"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.make(tree, outside);
        std::ofstream(root / "beside") << "beside";

        platform::fs::removeItemQuietly(root / testCase.path);

        EXPECT_FALSE(isOccupied(tree));
        EXPECT_TRUE(fs::is_regular_file(root / "beside"));
        expectOutsideUntouched();
    }
}

// Another process swaps a folder of the tree for a link to a folder outside it, moving the folder away, at the very
// moment the removal opens it, one or several levels down, with descriptors to spare and with only two.
TEST_F(QuietRemovalTest, AFolderSwappedForALinkAsItIsOpenedIsRemovedAsALinkAndWhatItLeadsToStays) {
    for (const std::string below : {"", "a/b/c/"}) {
        for (std::optional<std::size_t> spare : {std::optional<std::size_t>(), std::optional<std::size_t>(2)}) {
            SCOPED_TRACE("sub in tree/" + below + (spare ? ", two descriptors to spare" : ""));
            auto swapped = tree / below / "sub";
            writeFiles(swapped, 10);
            writeFiles(tree / below, 10, "beside");
            auto movedAway = root / "moved";
            int swaps = 0;
            fixture::InterposedFileCalls calls({.beforeOpening = [&](int, const char* name) {
                if (fs::path(name).filename() == "sub" && swaps == 0) {
                    ++swaps;
                    fs::rename(swapped, movedAway);
                    fs::create_directory_symlink(outside, swapped);
                }
            }});
            {
                std::optional<fixture::DescriptorsUsedUp> usedUp;
                if (spare) {
                    usedUp.emplace(*spare);
                }
                platform::fs::removeItemQuietly(tree);
            }

            EXPECT_EQ(swaps, 1);
            EXPECT_FALSE(isOccupied(tree));
            expectOutsideUntouched();
            EXPECT_EQ(treeEntries(movedAway).size(), 10u);
            fs::remove_all(movedAway);
        }
    }
}

// The path of an open folder, as the system names it.
fs::path pathOf(int folder) {
    return fs::read_symlink("/proc/self/fd/" + std::to_string(folder));
}

// With no descriptor to spare for the folders above, the removal comes back up through "..". The folder it leaves is
// moved out of the tree, into a folder outside it, just before: it stops there rather than go on in the folder it now
// finds above, which is not the one it came down from.
TEST_F(QuietRemovalTest, AFolderMovedAwayWhileItIsEmptiedStopsTheRemovalBeforeWhatNowHoldsIt) {
    writeFiles(tree / "a" / "b" / "c", 10);
    writeFiles(tree / "a" / "b", 10);
    int swaps = 0;
    fixture::InterposedFileCalls calls({.beforeOpening = [&](int folder, const char* name) {
        if (std::strcmp(name, "..") == 0 && swaps == 0) {
            ++swaps;
            fs::rename(pathOf(folder), outside / "moved");
        }
    }});
    {
        fixture::DescriptorsUsedUp usedUp(2);
        platform::fs::removeItemQuietly(tree);
    }

    EXPECT_EQ(swaps, 1);
    EXPECT_TRUE(fs::is_directory(outside / "moved"));
    fs::remove_all(outside / "moved");
    expectOutsideUntouched();
}

TEST_F(QuietRemovalTest, TreesDeeperThanAPathMayBeLongGoWholeWithTwoDescriptorsToSpare) {
    struct Case {
        int depth;
        std::string name;
    };
    // The second is some 6,000 characters deep, past the longest path the system takes.
    for (const auto& testCase : {Case{60, "d"}, Case{30, std::string(200, 'n')}, Case{600, std::string(20, 'n')}}) {
        SCOPED_TRACE(std::to_string(testCase.depth) + " levels of " + std::to_string(testCase.name.size()));
        makeNestedFolders(tree, testCase.depth, testCase.name);
        {
            fixture::DescriptorsUsedUp usedUp(2);
            platform::fs::removeItemQuietly(tree);
        }
        EXPECT_FALSE(isOccupied(tree));
    }
}

// A file system may pass over entries of a folder while earlier ones go: here each of the first readings hands back its
// first entry alone, and the rest of what it read is passed over. The folder is read again, a bounded number of times.
TEST_F(QuietRemovalTest, EntriesAFileSystemPassesOverWhileOthersGoAreRemovedOnAnotherReading) {
    writeFiles(tree, 200);
    writeFiles(tree / "folder", 200);
    int shortened = 0;
    {
        fixture::InterposedFileCalls calls({.handingBackRead = [&](const char* entries, long count) {
            auto first = reinterpret_cast<const dirent64*>(entries)->d_reclen;
            return shortened++ < 4 ? static_cast<long>(first) : count;
        }});
        platform::fs::removeItemQuietly(tree);
    }
    EXPECT_GE(shortened, 4);
    EXPECT_FALSE(isOccupied(tree));
}

// How many entries the readings of folders handed back, "." and ".." left out.
std::size_t entriesIn(const char* entries, long count) {
    std::size_t listed = 0;
    std::size_t offset = 0;
    while (platform::fs::nextListedEntry({entries, static_cast<std::size_t>(count)}, offset) != nullptr) {
        ++listed;
    }
    return listed;
}

// A file system with a stale listing reports removals it did not make and lists the entry again: the removal reads
// the folder a bounded number of times, and the rest goes.
TEST_F(QuietRemovalTest, ARemovalReportedButNotMadeEndsTheRemoval) {
    writeFiles(tree / "stale", 1, "ghost");
    writeFiles(tree / "stale", 20);
    writeFiles(tree, 20);
    int pretended = 0;
    std::size_t handedBack = 0;
    {
        fixture::InterposedFileCalls calls({
            .pretendingRemoval =
                [&](int, const char* name, int) {
                    // Were the removal to go on reading, it would end once the entry really goes.
                    return std::strcmp(name, "ghost0") == 0 && pretended++ < 10000;
                },
            .handingBackRead =
                [&](const char* entries, long count) {
                    handedBack += entriesIn(entries, count);
                    return count;
                },
        });
        platform::fs::removeItemQuietly(tree);
    }
    EXPECT_LE(pretended, 3);
    EXPECT_LE(handedBack, 3 * 42u);
    EXPECT_EQ(treeEntries(tree), (std::set<std::string>{"stale", "stale/ghost0"}));
}

// The system refuses to remove one entry: it stays, with the folders holding it, and every other entry goes, before
// and after it in the listing alike, each tried a bounded number of times.
TEST_F(QuietRemovalTest, AnEntryThatCannotBeRemovedIsLeftAndEveryOtherOneGoes) {
    struct Case {
        const char* name;
        fs::path stuck;
        bool isFolder;
        std::set<std::string> left;
    };
    const std::vector<Case> cases{
        {"a file", "d2/stuck", false, {"d2", "d2/stuck"}},
        {"a folder of files", "d3/stuck", true, {"d3", "d3/stuck"}},
        {"a file at the top", "stuck", false, {"stuck"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        for (int folder = 0; folder < 5; ++folder) {
            writeFiles(tree / ("d" + std::to_string(folder)), 20);
        }
        writeFiles(tree, 30);
        if (testCase.isFolder) {
            writeFiles(tree / testCase.stuck, 5);
        } else {
            std::ofstream(tree / testCase.stuck) << "stuck";
        }
        int attempts = 0;
        {
            fixture::InterposedFileCalls calls({.refusingRemoval = [&](int, const char* name, int) {
                if (std::strcmp(name, "stuck") != 0) {
                    return 0;
                }
                ++attempts;
                return EPERM;
            }});
            platform::fs::removeItemQuietly(tree);
        }

        EXPECT_EQ(treeEntries(tree), testCase.left);
        EXPECT_LE(attempts, 3);
        fs::remove_all(tree);
    }
}

// The names in the folder alone.
std::set<std::string> entryNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Has the system refuse faccessat2 with EPERM for the rest of the process, as the filters of older container runtimes
// do.
void refuseFaccessat2() {
    if (!fixture::filterSystemCall(SYS_faccessat2, {BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM)})) {
        std::perror("installing the filter");
        std::exit(2);
    }
}

// A folder its user may list but not enter, among others: nothing in it can be removed, and the removal could not
// come back up from it. It is left whole, and every other entry goes, those listed after it included.
TEST(QuietRemoval, AFolderItsUserCannotEnterIsLeftAndEveryOtherEntryGoes) {
    fixture::expectUnprivileged([](const fs::path& root) {
        auto tree = root / "tree";
        writeFiles(tree, 25, "before");
        writeFiles(tree / "closed", 5);
        writeFiles(tree / "folder", 5);
        writeFiles(tree, 25, "after");
        fs::permissions(tree / "closed", fs::perms::owner_read | fs::perms::owner_write);

        platform::fs::removeItemQuietly(tree);

        auto left = entryNames(tree);
        fs::permissions(tree / "closed", fs::perms::owner_all);
        return left == std::set<std::string>{"closed"};
    });
}

// Removing an entry needs the right to write in the folder holding it and to search it, not to list it: what is in a
// folder its user may not list (a drop box) goes.
TEST(QuietRemoval, WhatIsInAFolderItsUserMayNotListGoes) {
    fixture::expectUnprivileged([](const fs::path& root) {
        auto dropBox = root / "dropBox";
        writeFiles(dropBox / "tree" / "a", 5);
        writeFiles(dropBox / "tree", 5);
        writeFiles(dropBox, 1);
        fs::permissions(dropBox, fs::perms::owner_write | fs::perms::owner_exec);

        platform::fs::removeItemQuietly(dropBox / "tree");
        platform::fs::removeItemQuietly(dropBox / "file0");

        fs::permissions(dropBox, fs::perms::owner_all);
        return fs::is_empty(dropBox);
    });
}

// Each folder is read about once, whether its entries can be removed or not: the entries the readings hand back are a
// small multiple of those in the tree, for five hundred folders of one file each that go, for as many that cannot, and
// for four times as many, whose names fill more than one buffer of the listing.
TEST(QuietRemoval, EachFolderIsReadAboutOnceWhetherOrNotItsEntriesGo) {
    fixture::expectUnprivileged([](const fs::path& root) {
        struct Case {
            int folders;
            bool removable;
        };
        bool linear = true;
        for (auto testCase : {Case{500, true}, Case{500, false}, Case{2000, false}}) {
            auto tree = root / "tree";
            for (int folder = 0; folder < testCase.folders; ++folder) {
                writeFiles(tree / ("folder" + std::to_string(folder)), 1);
                if (!testCase.removable) {
                    fs::permissions(tree / ("folder" + std::to_string(folder)),
                                    fs::perms::owner_read | fs::perms::owner_exec);
                }
            }
            std::size_t handedBack = 0;
            {
                fixture::InterposedFileCalls calls({.handingBackRead = [&](const char* entries, long count) {
                    handedBack += entriesIn(entries, count);
                    return count;
                }});
                platform::fs::removeItemQuietly(tree);
            }
            auto entries = 2 * static_cast<std::size_t>(testCase.folders);
            if (handedBack > 3 * entries || isOccupied(tree) == testCase.removable) {
                std::cerr << testCase.folders << " folders: " << handedBack << " entries read\n";
                linear = false;
            }
            if (isOccupied(tree)) {
                for (const auto& folder : fs::directory_iterator(tree)) {
                    fs::permissions(folder.path(), fs::perms::owner_all);
                }
                fs::remove_all(tree);
            }
        }
        return linear;
    });
}

// The look at ".." of a folder asks only what the system has always answered: under a filter that refuses
// faccessat2, as older container runtimes' filters do, the tree still goes.
TEST(QuietRemoval, ATreeGoesWhereTheSystemRefusesFaccessat2) {
    if (auto reason = fixture::whySystemCallsCannotBeFiltered()) {
        GTEST_SKIP() << *reason;
    }
    fixture::expectInFreshProcess(
        [] {
            fixture::TemporaryFolder root;
            writeFiles(root / "tree" / "a" / "b", 3);
            writeFiles(root / "tree", 3);
            refuseFaccessat2();
            platform::fs::removeItemQuietly(root / "tree");
            return isOccupied(root / "tree") ? 1 : 0;
        },
        0);
}

// With no descriptor left to open the folder holding it, a file, a link or an empty folder still goes by its path; a
// folder that holds entries stays.
TEST_F(QuietRemovalTest, WithNoDescriptorLeftWhatNeedsNoFolderOpenGoesByItsPath) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& tree, const fs::path& outside)> make;
        bool goes;
    };
    const std::vector<Case> cases{
        {"a file", [](const fs::path& tree, const fs::path&) { std::ofstream(tree) << "file"; }, true},
        {"an empty folder", [](const fs::path& tree, const fs::path&) { fs::create_directories(tree); }, true},
        {"a link to a folder",
         [](const fs::path& tree, const fs::path& outside) { fs::create_directory_symlink(outside, tree); }, true},
        {"a folder of files", [](const fs::path& tree, const fs::path&) { writeFiles(tree, 3); }, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.make(tree, outside);
        {
            fixture::DescriptorsUsedUp usedUp;
            platform::fs::removeItemQuietly(tree);
        }
        EXPECT_EQ(isOccupied(tree), !testCase.goes);
        expectOutsideUntouched();
        fs::remove_all(tree);
    }
}

// A removal that runs out of memory stops where it is: it never ends the program, and whatever it left goes later.
TEST_F(QuietRemovalTest, ARemovalThatRunsOutOfMemoryStopsQuietly) {
    for (int allocationsBefore = 0; allocationsBefore < 8; ++allocationsBefore) {
        SCOPED_TRACE(std::to_string(allocationsBefore) + " allocations before the failing one");
        makeNestedFolders(tree / std::string(40, 't'), 6, std::string(40, 'n'));
        {
            fixture::FailingAllocation failing(allocationsBefore);
            platform::fs::removeItemQuietly(tree);
        }
        platform::fs::removeItemQuietly(tree);
        EXPECT_FALSE(isOccupied(tree));
    }
}

// Files are removed as they are read and nothing is kept of each: the removal needs no more memory for a folder of
// tens of thousands of files, or one at the bottom of a thousand folders, than for an empty one.
TEST(QuietRemoval, AFolderOfManyFilesGoesInLittleMemory) {
    struct Case {
        int depth;
        int files;
    };
    for (const auto& testCase : {Case{0, 30000}, Case{1000, 20000}}) {
        SCOPED_TRACE(std::to_string(testCase.files) + " files " + std::to_string(testCase.depth) + " levels down");
        fixture::expectInFreshProcess(
            [&testCase] {
                fixture::TemporaryFolder root;
                makeNestedFolders(root / "tree", testCase.depth, "d", testCase.files);
                auto outcome = fixture::runWithLittleRoom(
                    [&root] {
                        platform::fs::removeItemQuietly(root / "tree");
                        if (isOccupied(root / "tree")) {
                            throw std::runtime_error("the tree was left");
                        }
                    },
                    std::size_t{1} << 20);
                return static_cast<int>(outcome);
            },
            static_cast<int>(fixture::RoomOutcome::succeeded));
    }
}

// What a removal did: the folders it opened and the entries the readings of folders handed back. Past a budget of
// openings every opening is refused, so that a removal whose work runs away ends, and the count tells.
struct CountedWork {
    std::size_t openings = 0;
    std::size_t entriesRead = 0;
};

// Removes what is at the path with the spare descriptors (with those the process has, where none are given), counting
// the work; the hooks given run too.
CountedWork removeCounting(const fs::path& path, std::optional<std::size_t> spare, std::size_t openingBudget,
                           fixture::FileCallHooks hooks = {}) {
    CountedWork work;
    hooks.refusingOpening = [&work, openingBudget](int, const char*) {
        return ++work.openings > openingBudget ? EACCES : 0;
    };
    hooks.handingBackRead = [&work, handingBack = std::move(hooks.handingBackRead)](char* entries, long count) {
        count = handingBack ? handingBack(entries, count) : count;
        work.entriesRead += entriesIn(entries, count);
        return count;
    };
    fixture::InterposedFileCalls calls(std::move(hooks));
    std::optional<fixture::DescriptorsUsedUp> usedUp;
    if (spare) {
        usedUp.emplace(*spare);
    }
    platform::fs::removeItemQuietly(path);
    return work;
}

// Where a chain of folders holds what its user cannot remove: a read-only folder "stuck" holding a file "stuck-file"
// (which a test run by the superuser has the system refuse to remove by their names).
enum class Stuck { nowhere, atTheBottom, atEveryLevel };

bool holdsStuck(Stuck stuck, int level, int depth) {
    return stuck == Stuck::atEveryLevel || (stuck == Stuck::atTheBottom && level == depth);
}

// A chain of `depth` folders named "sub" below the top, each with `files` files named by `fileName`, and what its
// user cannot remove where the shape puts it, made through open folders; what is there already stays, and files that
// went are made again.
void makeChain(
    const fs::path& top, int depth, Stuck stuck, int files = 3,
    const std::function<std::string(int)>& fileName = [](int file) { return "f" + std::to_string(file); }) {
    fixture::makeFolderChain(
        top, depth, [](int) { return std::string("sub"); },
        [&](int folder, int level) {
            for (int file = 0; file < files; ++file) {
                fixture::makeFileIn(folder, fileName(file));
            }
            if (holdsStuck(stuck, level, depth) && ::mkdirat(folder, "stuck", 0700) == 0) {
                platform::FileDescriptor stuckFolder(::openat(folder, "stuck", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                fixture::makeFileIn(stuckFolder.get(), "stuck-file");
                ::fchmod(stuckFolder.get(), 0500);
            }
        });
}

// What of such a chain its user cannot remove: the read-only folders, their files and the folders holding them.
std::set<std::string> chainLeft(int depth, Stuck stuck) {
    std::set<std::string> left;
    fs::path level;
    for (int index = 0; index <= depth; ++index) {
        if (index > 0) {
            level /= "sub";
        }
        if (holdsStuck(stuck, index, depth)) {
            left.insert((level / "stuck").string());
            left.insert((level / "stuck" / "stuck-file").string());
            for (auto holder = level; !holder.empty(); holder = holder.parent_path()) {
                left.insert(holder.string());
            }
        }
    }
    return left;
}

// The entries of chains of the depth that keep what their bottoms hold, each below a folder of the tree, with those
// folders.
std::set<std::string> chainsLeft(const std::vector<std::string>& tops, int depth) {
    std::set<std::string> left;
    for (const auto& top : tops) {
        left.insert(top);
        for (const auto& entry : chainLeft(depth, Stuck::atTheBottom)) {
            left.insert((fs::path(top) / entry).string());
        }
    }
    return left;
}

std::size_t chainEntryCount(int depth, Stuck stuck, int files = 3) {
    auto stuckFolders = stuck == Stuck::atEveryLevel ? depth + 1 : stuck == Stuck::atTheBottom ? 1 : 0;
    return static_cast<std::size_t>((depth + 1) * files + depth + 2 * stuckFolders);
}

// With fewer descriptors than the chain is deep, the removal gives back those of the folders above and comes back up
// to each through "..": it does so once a folder, so its work stays a small multiple of the entries, and what it can
// remove goes, whether what it cannot remove lies at the bottom of the chain or in every level. With descriptors to
// spare it holds them all.
TEST(QuietRemoval, AChainDeeperThanTheDescriptorsLeftCostsASmallMultipleOfItsEntries) {
    fixture::expectUnprivileged([](const fs::path& root) {
        OpenedUpAtTheEnd openedUp(root);
        bool asExpected = true;
        auto tree = root / "tree";
        for (auto stuck : {Stuck::atTheBottom, Stuck::atEveryLevel}) {
            for (int depth : {20, 200}) {
                for (std::size_t spare : {2, 3, 6, 40}) {
                    makeChain(tree, depth, stuck);
                    auto entries = chainEntryCount(depth, stuck);
                    auto work = removeCounting(tree, spare, 4 * entries);
                    auto left = treeEntries(tree);
                    if (work.openings > 4 * entries || work.entriesRead > 4 * entries ||
                        left != chainLeft(depth, stuck)) {
                        std::cerr << (stuck == Stuck::atTheBottom ? "stuck at the bottom" : "stuck in every level")
                                  << ", " << depth << " deep, " << spare << " spare: " << entries << " entries, "
                                  << work.openings << " openings, " << work.entriesRead << " entries read, "
                                  << left.size() << " left\n";
                        asExpected = false;
                    }
                }
                openUpAndRemove(tree);
            }
        }
        return asExpected;
    });
}

// Three entries of the folder, made as empty folders and named in the order the folder lists them.
std::vector<std::string> entriesInListingOrder(const fs::path& folder) {
    for (const auto* name : {"e0", "e1", "e2"}) {
        fs::create_directories(folder / name);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// A removal refused for every entry named "stuck": the system's refusal, as for want of permission.
fixture::FileCallHooks stuckEntriesRefused() {
    return {.refusingRemoval = [](int, const char* name, int) {
        return std::string_view(name).starts_with("stuck") ? EPERM : 0;
    }};
}

using ListingHook = decltype(fixture::FileCallHooks::listing);

// How many times each folder was read from its start already.
class ReadingsFromStart {
public:
    // The readings of the folder from its start before this one.
    int countOne(int folder) { return counts_[fixture::identityOf(folder)]++; }

private:
    std::map<fixture::FolderIdentity, int> counts_;
};

// Listings a file system may give a folder at each reading from its start.

ListingHook reversedAtEveryOtherReading() {
    auto readings = std::make_shared<ReadingsFromStart>();
    return [readings](int folder, std::vector<fixture::ListedEntry> entries) {
        if (readings->countOne(folder) % 2 == 1) {
            std::reverse(entries.begin(), entries.end());
        }
        return entries;
    };
}

ListingHook shuffledAtEachReading(unsigned seed) {
    auto random = std::make_shared<std::mt19937>(seed);
    return [random](int, std::vector<fixture::ListedEntry> entries) {
        std::shuffle(entries.begin(), entries.end(), *random);
        return entries;
    };
}

// Each folder listed once more at the end, as a network or FUSE file system may list an entry while its folder
// changes.
ListingHook foldersHandedTwice() {
    return [](int, std::vector<fixture::ListedEntry> entries) {
        auto count = entries.size();
        for (std::size_t index = 0; index < count; ++index) {
            if (entries[index].type == DT_DIR) {
                entries.push_back(entries[index]);
            }
        }
        return entries;
    };
}

// The entries ordered by the rank the function gives each name, in the system's order among those of one rank.
std::vector<fixture::ListedEntry> rankedBy(std::vector<fixture::ListedEntry> entries,
                                           const std::function<int(const std::string& name)>& rank) {
    std::stable_sort(entries.begin(), entries.end(),
                     [&rank](const auto& one, const auto& other) { return rank(one.name) < rank(other.name); });
    return entries;
}

// Whether the removal removes the entry as soon as it is handed out: a file or a link whose name does not say it is
// stuck.
bool goesAtOnce(const fixture::ListedEntry& entry) {
    return entry.type != DT_DIR && !entry.name.starts_with("stuck");
}

// The first reading of each folder passes over every other entry after the first where that one goes at once, as a
// file system may while earlier entries go; the entries are ordered first where an order is given.
ListingHook passingOverEntriesWhileOthersGo(std::function<int(const std::string& name)> rank = {}) {
    auto readings = std::make_shared<ReadingsFromStart>();
    return [readings, rank](int folder, std::vector<fixture::ListedEntry> entries) {
        if (rank) {
            entries = rankedBy(std::move(entries), rank);
        }
        if (readings->countOne(folder) > 0 || entries.empty() || !goesAtOnce(entries.front())) {
            return entries;
        }
        std::vector<fixture::ListedEntry> handed;
        for (std::size_t index = 0; index < entries.size(); index += 2) {
            handed.push_back(entries[index]);
        }
        return handed;
    };
}

// A folder lists a chain that keeps what it holds, then a chain that goes, then a file. Coming back up from the first
// chain into the folder whose descriptor it gave back, the removal reads it from its start again and passes over
// that chain, which it left: the second chain and the file go, and the first chain is not emptied twice.
TEST_F(QuietRemovalTest, AFolderItLeftIsPassedOverWhenItReadsItsHolderAgainAndWhatFollowsGoes) {
    constexpr int depth = 6;
    for (std::size_t spare : {2, 3, 4, 6}) {
        SCOPED_TRACE(std::to_string(spare) + " spare descriptors");
        auto names = entriesInListingOrder(tree);
        ASSERT_EQ(names.size(), 3u);
        makeChain(tree / names[0], depth, Stuck::atTheBottom);
        makeChain(tree / names[1], depth, Stuck::nowhere);
        fs::remove(tree / names[2]);
        std::ofstream(tree / names[2]) << "file";
        auto entries = chainEntryCount(depth, Stuck::atTheBottom) + chainEntryCount(depth, Stuck::nowhere) + 4;

        auto work = removeCounting(tree, spare, 4 * entries, stuckEntriesRefused());

        EXPECT_LE(work.openings, 4 * entries);
        EXPECT_EQ(treeEntries(tree), chainsLeft({names[0]}, depth));
        openUpAndRemove(tree);
    }
}

// A file system that reports every folder's removal made and makes none lists each folder again: with fewer
// descriptors than the chain is deep, the removal, coming back up to a folder whose descriptor it gave back, reads it
// from its start and meets again the folder it was told it removed. It ends there, its work a small multiple of the
// entries.
TEST_F(QuietRemovalTest, FolderRemovalsReportedButNotMadeEndTheRemovalWithFewDescriptors) {
    for (int depth : {12, 60}) {
        for (std::size_t spare : {2, 4}) {
            SCOPED_TRACE(std::to_string(depth) + " deep, " + std::to_string(spare) + " spare descriptors");
            makeChain(tree, depth, Stuck::nowhere);
            auto entries = chainEntryCount(depth, Stuck::nowhere);
            auto work = removeCounting(tree, spare, 4 * entries, {.pretendingRemoval = [](int, const char*, int flags) {
                                           return (flags & AT_REMOVEDIR) != 0;
                                       }});
            EXPECT_LE(work.openings, 4 * entries);
            EXPECT_LE(work.entriesRead, 4 * entries);
            auto left = treeEntries(tree);
            EXPECT_EQ(std::count_if(left.begin(), left.end(),
                                    [](const std::string& entry) { return fs::path(entry).filename() == "sub"; }),
                      depth);
        }
        fs::remove_all(tree);
    }
}

// A folder holds two chains that keep what their bottoms hold, deeper than the descriptors left, beside files, and
// lists its entries in another order at each reading from its start, or each folder twice. Each time the removal comes
// back up to it, it reads it from its start and passes over every entry it left there, wherever it is listed: it ends,
// its work a small multiple of the entries, and all that can go goes.
TEST_F(QuietRemovalTest, AFolderWhoseListingChangesBetweenReadingsHasEachFolderItLeftEmptiedOnce) {
    constexpr int depth = 6;
    struct Case {
        const char* name;
        std::function<ListingHook()> listing;
    };
    const std::vector<Case> cases{
        {"reversed at every other reading", reversedAtEveryOtherReading},
        {"shuffled at each reading", [] { return shuffledAtEachReading(3); }},
        {"each folder handed twice", foldersHandedTwice},
    };
    for (const auto& testCase : cases) {
        for (std::size_t spare : {2, 3, 4}) {
            SCOPED_TRACE(std::string(testCase.name) + ", " + std::to_string(spare) + " spare descriptors");
            makeChain(tree / "X", depth, Stuck::atTheBottom);
            makeChain(tree / "Y", depth, Stuck::atTheBottom);
            writeFiles(tree, 5);
            auto entries = 2 * chainEntryCount(depth, Stuck::atTheBottom) + 8;
            auto hooks = stuckEntriesRefused();
            hooks.listing = testCase.listing();

            auto work = removeCounting(tree, spare, 4 * entries, std::move(hooks));

            EXPECT_LE(work.openings, 4 * entries);
            EXPECT_LE(work.entriesRead, 4 * entries);
            EXPECT_EQ(treeEntries(tree), chainsLeft({"X", "Y"}, depth));
            openUpAndRemove(tree);
        }
    }
}

// A folder lists first a chain that keeps what its bottom holds, deeper than the descriptors left, then a chain that
// goes and files. Another process takes the first chain out of the folder, or renames it there, once the removal left
// it and before it reads the folder again from its start: the rest still goes, and a chain renamed is emptied again
// under its new name. (Taking it out is a move out of the tree, which needs no descriptor of those used up.)
TEST_F(QuietRemovalTest, WhatFollowsTheFolderLeftLastGoesWhereThatOneIsRemovedOrRenamedMeanwhile) {
    constexpr int depth = 6;
    struct Case {
        const char* name;
        const char* renamedTo;
        std::set<std::string> left;
    };
    const std::vector<Case> cases{
        {"removed", nullptr, {}},
        {"renamed", "K2", chainsLeft({"K2"}, depth)},
    };
    for (const auto& testCase : cases) {
        for (std::size_t spare : {2, 3}) {
            SCOPED_TRACE(std::string(testCase.name) + ", " + std::to_string(spare) + " spare descriptors");
            makeChain(tree / "K", depth, Stuck::atTheBottom);
            makeChain(tree / "R", 8, Stuck::nowhere);
            auto takenOut = root / "takenOut";
            writeFiles(tree, 3);
            platform::FileDescriptor top(::open(tree.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            auto topIdentity = fixture::identityOf(top.get());
            auto readings = std::make_shared<ReadingsFromStart>();
            auto hooks = stuckEntriesRefused();
            hooks.listing = [&](int folder, std::vector<fixture::ListedEntry> entries) {
                if (fixture::identityOf(folder) == topIdentity && readings->countOne(folder) == 1) {
                    fs::rename(tree / "K", testCase.renamedTo != nullptr ? tree / testCase.renamedTo : takenOut);
                    auto kept = std::find_if(entries.begin(), entries.end(),
                                             [](const fixture::ListedEntry& entry) { return entry.name == "K"; });
                    if (testCase.renamedTo != nullptr) {
                        kept->name = testCase.renamedTo;
                    } else {
                        entries.erase(kept);
                    }
                }
                return rankedBy(std::move(entries), [&testCase](const std::string& name) {
                    return name == "K" || (testCase.renamedTo != nullptr && name == testCase.renamedTo) ? 0 : 1;
                });
            };

            removeCounting(tree, spare, 10000, std::move(hooks));

            EXPECT_GE(readings->countOne(top.get()), 2) << "the folder was not read again from its start";
            EXPECT_EQ(isOccupied(tree) ? treeEntries(tree) : std::set<std::string>{}, testCase.left);
            openUpAndRemove(tree);
            openUpAndRemove(takenOut);
        }
    }
}

// A file system passes over every other file of a folder at its first reading, while earlier ones go, and lists last a
// file that cannot go, after one whose removal it reports made the first time without making it. The next reading
// tries again every entry but the one left, wherever that one is listed, and so it does where the system refuses to
// remove the folder itself: that file alone stays.
TEST_F(QuietRemovalTest, AReadingAgainTriesEveryEntryButThoseLeftWhereverTheyAreListed) {
    for (const auto* folderName : {"tree", "stuckFolder"}) {
        SCOPED_TRACE(folderName);
        auto folder = root / folderName;
        writeFiles(folder, 200);
        std::ofstream(folder / "ghost") << "ghost";
        std::ofstream(folder / "stuck") << "stuck";
        int ghostRemovals = 0;
        auto hooks = stuckEntriesRefused();
        hooks.pretendingRemoval = [&ghostRemovals](int, const char* name, int) {
            return std::string_view(name) == "ghost" && ghostRemovals++ == 0;
        };
        hooks.listing = passingOverEntriesWhileOthersGo([](const std::string& name) {
            return name == "ghost" ? 1 : name == "stuck" ? 2 : 0;
        });

        removeCounting(folder, std::nullopt, 10000, std::move(hooks));

        EXPECT_EQ(treeEntries(folder), (std::set<std::string>{"stuck"}));
        EXPECT_EQ(ghostRemovals, 2);
        fs::remove_all(folder);
    }
}

// The system refuses to remove a folder, once emptied, before it looks whether it is empty, so the removal reads it
// again; where that reading removes nothing, the refusal it had stands for the folder's answer and is not asked again:
// one attempt a folder, with descriptors to spare and where it gives back those of the folders above.
TEST_F(QuietRemovalTest, AFolderWhoseRemovalTheSystemRefusedIsTriedOnceWhereNothingWentSince) {
    constexpr int folders = 20;
    for (std::optional<std::size_t> spare : {std::optional<std::size_t>(), std::optional<std::size_t>(2)}) {
        SCOPED_TRACE(spare ? std::to_string(*spare) + " spare descriptors" : std::string("all spare descriptors"));
        std::set<std::string> refusedFolders;
        for (int folder = 0; folder < folders; ++folder) {
            auto name = fs::path("holder") / ("refused" + std::to_string(folder));
            writeFiles(tree / name, 1);
            refusedFolders.insert(name.string());
        }
        std::map<std::string, int> attempts;
        removeCounting(tree, spare, 10000, {.refusingRemoval = [&attempts](int, const char* name, int flags) {
                           if ((flags & AT_REMOVEDIR) == 0 || !std::string_view(name).starts_with("refused")) {
                               return 0;
                           }
                           ++attempts[name];
                           return EACCES;
                       }});

        EXPECT_EQ(attempts.size(), static_cast<std::size_t>(folders));
        for (const auto& [name, count] : attempts) {
            EXPECT_EQ(count, 1) << name;
        }
        refusedFolders.insert("holder");
        EXPECT_EQ(treeEntries(tree), refusedFolders);
        fs::remove_all(tree);
    }
}

// The system answers the first attempt to remove one folder of the tree, once it is emptied, as though the folder still
// held an entry (ENOTEMPTY, or EEXIST as some file systems say it), as it does where another process made an entry
// there just before and removed it just after; or it refuses it. The "not empty" answer is asked again as the folder's
// visit ends, and the folder goes with every folder above it; a refusal stands: the folder is tried once and stays,
// with the folders holding it.
TEST_F(QuietRemovalTest, ANotEmptyAnswerIsAskedAgainAsTheVisitEndsWhereARefusalStands) {
    struct Case {
        const char* folder;
        std::set<std::string> leftWhereRefused;
    };
    // The tree holds X, which holds two files and y, which holds one.
    const std::vector<Case> cases{{"tree", {}}, {"X", {"X"}}, {"y", {"X", "X/y"}}};
    for (int answer : {ENOTEMPTY, EEXIST, EACCES, EPERM, EBUSY, EROFS}) {
        bool isRefusal = answer != ENOTEMPTY && answer != EEXIST;
        for (const auto& testCase : cases) {
            for (std::optional<std::size_t> spare : {std::optional<std::size_t>(), std::optional<std::size_t>(2)}) {
                SCOPED_TRACE(std::string(::strerrorname_np(answer)) + " for " + testCase.folder + ", " +
                             (spare ? std::to_string(*spare) : std::string("all")) + " spare descriptors");
                writeFiles(tree / "X" / "y", 1);
                writeFiles(tree / "X", 2);
                int attempts = 0;
                removeCounting(tree, spare, 10000, {.refusingRemoval = [&](int, const char* name, int flags) {
                                   if ((flags & AT_REMOVEDIR) == 0 || std::strcmp(name, testCase.folder) != 0) {
                                       return 0;
                                   }
                                   return attempts++ == 0 ? answer : 0;
                               }});

                EXPECT_EQ(attempts, isRefusal ? 1 : 2);
                EXPECT_EQ(isOccupied(tree), isRefusal);
                if (isOccupied(tree)) {
                    EXPECT_EQ(treeEntries(tree), testCase.leftWhereRefused);
                    fs::remove_all(tree);
                }
                expectOutsideUntouched();
            }
        }
    }
}

// With fewer descriptors than the chain is deep, the folder holding the one the removal empties was given back by the
// time that one's reading ends. On a file system that passes over entries at a folder's first reading, the removal
// reopens the holder there, to remove the folder and, where it still holds entries, read it again: everything goes.
TEST_F(QuietRemovalTest, EntriesPassedOverInAChainDeeperThanTheDescriptorsLeftGo) {
    constexpr int depth = 20;
    for (std::size_t spare : {2, 3}) {
        SCOPED_TRACE(std::to_string(spare) + " spare descriptors");
        makeChain(tree, depth, Stuck::nowhere, 6);
        auto entries = chainEntryCount(depth, Stuck::nowhere, 6) + 1;

        auto work = removeCounting(
            tree, spare, 4 * entries,
            {.listing = passingOverEntriesWhileOthersGo([](const auto& name) { return name == "sub" ? 1 : 0; })});

        EXPECT_FALSE(isOccupied(tree));
        EXPECT_LE(work.openings, 4 * entries);
        EXPECT_LE(work.entriesRead, 4 * entries);
        fs::remove_all(tree);
    }
}

// Draws a tree below the folder: files, links to the folder outside, folders a few levels deep, and entries named
// "stuck" that the system refuses to remove (files, and folders whose entries are not refused); `refused` gets their
// paths inside the tree.
void makeRandomTree(const fs::path& tree, const fs::path& inside, int depth, std::mt19937& random,
                    std::set<std::string>& refused, const fs::path& outside) {
    fs::create_directories(tree / inside);
    auto count = std::uniform_int_distribution<int>(3, 6)(random);
    for (int index = 0; index < count; ++index) {
        auto kind = std::uniform_int_distribution<int>(0, 9)(random);
        auto name = inside / ((kind >= 8 ? "stuck" : "entry") + std::to_string(index));
        if (kind <= 3) {
            std::ofstream(tree / name) << "file";
        } else if (kind == 4) {
            fs::create_directory_symlink(outside, tree / name);
        } else if (kind <= 7 && depth < 4) {
            makeRandomTree(tree, name, depth + 1, random, refused, outside);
        } else if (kind == 8) {
            std::ofstream(tree / name) << "stuck";
            refused.insert(name.string());
        } else if (kind == 9) {
            writeFiles(tree / name, 2);
            refused.insert(name.string());
        }
    }
}

// Trees drawn at random, with files, links, folders and entries the system refuses to remove, are removed with few
// descriptors and with many, under the system's listing and under listings that change between readings: all that can
// go goes, what is left is what the system refused with the folders holding it, and the work stays within a small
// multiple of the entries.
TEST_F(QuietRemovalTest, RandomTreesLeaveOnlyWhatTheSystemRefusesWhateverTheListing) {
    constexpr std::size_t workPerEntry = 4;
    struct Case {
        const char* name;
        std::function<ListingHook()> listing;
        unsigned seeds;
    };
    const std::vector<Case> cases{
        {"the system's listing", [] { return ListingHook(); }, 20},
        {"reversed at every other reading", reversedAtEveryOtherReading, 10},
        {"shuffled at each reading", [] { return shuffledAtEachReading(11); }, 10},
        {"folders handed twice", foldersHandedTwice, 10},
        {"entries passed over at the first reading while others go", [] { return passingOverEntriesWhileOthersGo(); },
         10},
    };
    for (const auto& testCase : cases) {
        for (unsigned seed = 1; seed <= testCase.seeds; ++seed) {
            for (std::optional<std::size_t> spare : {std::optional<std::size_t>(2), std::optional<std::size_t>(3),
                                                     std::optional<std::size_t>(6), std::optional<std::size_t>()}) {
                SCOPED_TRACE(std::string(testCase.name) + ", seed " + std::to_string(seed) + ", " +
                             (spare ? std::to_string(*spare) : std::string("all")) + " spare descriptors");
                std::mt19937 random(seed);
                std::set<std::string> refused;
                makeRandomTree(tree, {}, 0, random, refused, outside);
                std::set<std::string> expected;
                for (const auto& entry : refused) {
                    for (fs::path path = entry; !path.empty(); path = path.parent_path()) {
                        expected.insert(path.string());
                    }
                }
                auto entries = treeEntries(tree).size() + 1;
                auto hooks = stuckEntriesRefused();
                hooks.listing = testCase.listing();

                auto work = removeCounting(tree, spare, workPerEntry * entries, std::move(hooks));

                EXPECT_LE(work.openings, workPerEntry * entries);
                EXPECT_LE(work.entriesRead, workPerEntry * entries);
                EXPECT_EQ(isOccupied(tree) ? treeEntries(tree) : std::set<std::string>{}, expected);
                expectOutsideUntouched();
                fs::remove_all(tree);
            }
        }
    }
}

// The folder holding what the removal removes may be one its user may write in and search but not list (a drop box):
// given back for want of descriptors and opened again through "..", it is opened for its path alone again.
TEST(QuietRemoval, WhatIsInADropBoxGoesWithFewDescriptors) {
    fixture::expectUnprivileged([](const fs::path& root) {
        auto dropBox = root / "dropBox";
        makeChain(dropBox / "tree", 12, Stuck::nowhere);
        fs::permissions(dropBox, fs::perms::owner_write | fs::perms::owner_exec);
        {
            fixture::DescriptorsUsedUp usedUp(2);
            platform::fs::removeItemQuietly(dropBox / "tree");
        }
        fs::permissions(dropBox, fs::perms::owner_all);
        return fs::is_empty(dropBox);
    });
}

// Moves the entry of the name to the front of a reading that holds it, or to its end, and hands back the whole
// reading.
long movingEntry(char* entries, long count, std::string_view name, bool toFront) {
    std::vector<char> moved, others;
    for (long offset = 0; offset < count;) {
        const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
        auto& into = entry->d_name == name ? moved : others;
        into.insert(into.end(), entries + offset, entries + offset + entry->d_reclen);
        offset += entry->d_reclen;
    }
    auto& first = toFront ? moved : others;
    auto& second = toFront ? others : moved;
    std::copy(second.begin(), second.end(), std::copy(first.begin(), first.end(), entries));
    return count;
}

// The bytes the heap holds now.
std::size_t heapInUse() {
    auto info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The most the heap held beyond what it held before, as the removal opened folders, removing what is at the path as
// removeCounting does, with the hooks given besides.
std::size_t mostHeldRemoving(const fs::path& path, std::optional<std::size_t> spare, fixture::FileCallHooks hooks) {
    auto before = heapInUse();
    std::size_t most = 0;
    hooks.beforeOpening = [&most](int, const char*) { most = std::max(most, heapInUse()); };
    removeCounting(path, spare, 100000, std::move(hooks));
    return most - std::min(most, before);
}

// The entries a reading handed back after a folder the removal goes into are kept while it empties that folder, and
// given back with the folder's descriptor: where the folder below is listed first, what the removal holds with few
// descriptors is as much as where it is listed last, however deep the chain.
TEST_F(QuietRemovalTest, TheEntriesStillToComeOfAFolderAreGivenBackWithItsDescriptor) {
    constexpr int depth = 200;
    constexpr int files = 12;
    auto longName = [](int file) { return std::string(200, 'n') + std::to_string(file); };
    auto mostHeldWhereTheFolderBelowIsListed = [&](bool first) {
        makeChain(tree, depth, Stuck::atTheBottom, files, longName);
        auto hooks = stuckEntriesRefused();
        hooks.handingBackRead = [first](char* entries, long count) {
            return movingEntry(entries, count, "sub", first);
        };
        return mostHeldRemoving(tree, 3, std::move(hooks));
    };
    auto last = mostHeldWhereTheFolderBelowIsListed(false);
    auto first = mostHeldWhereTheFolderBelowIsListed(true);
    EXPECT_LE(first, last + 32 * 1024) << "listed last: " << last;
}

// With descriptors for every level, the copies of what the stopped readings still had to hand out stay within their
// budget however deep the tree: where each folder lists the one below first in a reading of long names, the heap a
// removal of 150 levels holds stays within 1.25 MiB, where a copy for each level would take some 3 MB.
TEST_F(QuietRemovalTest, WhatTheRemovalKeepsWithDescriptorsToSpareStaysWithinABound) {
    constexpr int depth = 150;
    constexpr int files = 220;
    makeChain(tree, depth, Stuck::nowhere, files,
              [](int file) { return std::string(250, 'n') + std::to_string(file); });

    auto most = mostHeldRemoving(tree, std::nullopt, {.handingBackRead = [](char* entries, long count) {
                                     return movingEntry(entries, count, "sub", true);
                                 }});

    EXPECT_FALSE(isOccupied(tree));
    EXPECT_LE(most, std::size_t{1280} * 1024);
}

// A folder lists thousands of folders of long names that another process removed before the removal comes to them.
// Its reading stops at each one to empty it, keeping a copy of what it still had to hand out: the copies together pass
// their budget several times over, but each one's share is given back once its entries are handed out, so the
// reading is taken up where it stopped every time and never begun again, and the folder goes.
TEST_F(QuietRemovalTest, TheCopiesOfStoppedReadingsGiveTheirBudgetBackOnceHandedOut) {
    constexpr int removedMeanwhile = 7500;
    fs::create_directories(tree);
    int readingsFromStart = 0;
    ListingHook listingRemovedFolders = [&readingsFromStart](int, std::vector<fixture::ListedEntry> entries) {
        if (readingsFromStart++ == 0) {
            for (int index = 0; index < removedMeanwhile; ++index) {
                auto name = std::to_string(index);
                entries.push_back({std::string(255 - name.size(), 'n') + name, DT_DIR, ino_t(index + 1)});
            }
        }
        return entries;
    };

    removeCounting(tree, std::nullopt, 2 * removedMeanwhile, {.listing = listingRemovedFolders});

    EXPECT_FALSE(isOccupied(tree));
    EXPECT_EQ(readingsFromStart, 1) << "the folder was read again from its start";
}

// An empty folder its user may neither list nor enter goes, since removing it needs the right to write in the folder
// holding it alone: inside a tree, at the path, and where no descriptor is left to open it.
TEST(QuietRemoval, AnEmptyFolderItsUserMayNotReadGoes) {
    fixture::expectUnprivileged([](const fs::path& root) {
        const std::vector<fs::perms> modes{fs::perms::none, fs::perms::owner_exec,
                                           fs::perms::owner_write | fs::perms::owner_exec};
        auto closedFolders = [&](const fs::path& folder) {
            for (std::size_t index = 0; index < modes.size(); ++index) {
                auto closed = folder / ("closed" + std::to_string(index));
                fs::create_directories(closed);
                fs::permissions(closed, modes[index]);
            }
        };
        bool allWent = true;
        for (std::optional<std::size_t> spare : {std::optional<std::size_t>(), std::optional<std::size_t>(2)}) {
            auto tree = root / "tree";
            writeFiles(tree / "a", 3);
            closedFolders(tree);
            closedFolders(tree / "a");
            removeCounting(tree, spare, 1000);
            allWent = allWent && !isOccupied(tree);
        }
        for (std::size_t spare : {0, 1}) {
            closedFolders(root);
            for (std::size_t index = 0; index < modes.size(); ++index) {
                removeCounting(root / ("closed" + std::to_string(index)), spare, 1000);
            }
            allWent = allWent && fs::is_empty(root);
        }
        if (!allWent) {
            openUp(root);
        }
        return allWent;
    });
}

// A folder in a folder its user may not write in cannot go, and the system says so before it tells it from a file:
// what it holds still goes, by its path and through the caller's open folder alike.
TEST(QuietRemoval, AFolderInAFolderItsUserMayNotWriteInIsEmptied) {
    fixture::expectUnprivileged([](const fs::path& root) {
        auto holder = root / "readOnly";
        bool emptied = true;
        for (bool throughTheFolder : {false, true}) {
            writeFiles(holder / "leftover" / "a", 3);
            writeFiles(holder / "leftover", 3);
            fs::permissions(holder, fs::perms::owner_read | fs::perms::owner_exec);
            if (throughTheFolder) {
                platform::FileDescriptor folder(::open(holder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                platform::fs::removeItemQuietly(folder.get(), "leftover");
            } else {
                platform::fs::removeItemQuietly(holder / "leftover");
            }
            emptied = emptied && fs::is_directory(holder / "leftover") && fs::is_empty(holder / "leftover");
            fs::permissions(holder, fs::perms::owner_all);
            fs::remove_all(holder);
        }
        return emptied;
    });
}

} // namespace
