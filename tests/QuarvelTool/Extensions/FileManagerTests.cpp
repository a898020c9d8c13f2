#include "QuarvelTool/Extensions/FileManager.hpp"

#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/DescriptorsUsedUp.hpp"
#include "Support/FolderChain.hpp"
#include "Support/InterposedFileCalls.hpp"
#include "Support/LittleAddressSpace.hpp"
#include "Support/Unprivileged.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/OpenFileShortage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

using quarveltool::FileManager;

namespace {

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::vector<std::filesystem::path> sorted(std::vector<std::filesystem::path> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A folder that its owner cannot list either (or only list, or only enter, as the permissions left say), opened again
// when the value goes, so that it can be removed.
class ClosedFolder {
public:
    explicit ClosedFolder(std::filesystem::path path, std::filesystem::perms left = std::filesystem::perms::none)
        : path_(std::move(path)) {
        std::filesystem::permissions(path_, left);
    }
    ~ClosedFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    }
    ClosedFolder(const ClosedFolder&) = delete;
    ClosedFolder& operator=(const ClosedFolder&) = delete;

private:
    std::filesystem::path path_;
};

// Both listings of a folder that holds files beside, above and below a subfolder that cannot be listed.
bool listsAroundAClosedSubfolder(const std::filesystem::path& folder) {
    writeText(folder / "top.png", "");
    writeText(folder / "a/b/deep.png", "");
    writeText(folder / "a/closed/hidden.png", "");
    writeText(folder / "z/manifest.json", "{}");
    ClosedFolder closed(folder / "a/closed");
    auto files = sorted(FileManager::paths(folder));
    auto manifests = FileManager::subpathsOfDirectory(folder, "manifest.json");

    std::vector<std::filesystem::path> expectedFiles{folder / "a/b/deep.png", folder / "top.png",
                                                     folder / "z/manifest.json"};
    std::vector<std::filesystem::path> expectedManifests{"z/manifest.json"};
    return files == expectedFiles && manifests == expectedManifests;
}

} // namespace

TEST(FileManager, ReplaceItemCreatesMissingParentsOrReplacesWhatIsThere) {
    fixture::TemporaryFolder folder;
    writeText(folder / "Plugin.sketchplugin/Contents/Sketch/manifest.json", "new");
    writeText(folder / "Plugins/Plugin.sketchplugin/old.txt", "old");

    FileManager::replaceItem(folder / "Plugin.sketchplugin", folder / "Plugins/Plugin.sketchplugin");
    FileManager::replaceItem(folder / "Plugin.sketchplugin", folder / "Fresh/Nested/Plugin.sketchplugin");

    EXPECT_FALSE(std::filesystem::exists(folder / "Plugins/Plugin.sketchplugin/old.txt"));
    EXPECT_EQ(platform::fs::readFile(folder / "Plugins/Plugin.sketchplugin/Contents/Sketch/manifest.json"), "new");
    EXPECT_EQ(platform::fs::readFile(folder / "Fresh/Nested/Plugin.sketchplugin/Contents/Sketch/manifest.json"), "new");
}

TEST(FileManager, ReplaceItemFailsWithAFileErrorNamingThePath) {
    fixture::TemporaryFolder folder;
    try {
        FileManager::replaceItem(folder / "missing", folder / "copy");
        FAIL() << "copied a missing item";
    } catch (const platform::FileError& error) {
        EXPECT_FALSE(error.path().empty());
    }
}

TEST(FileManager, AbsolutePathLeavesDotComponentsToTheSystemAndRefusesThoseItWouldRefuse) {
    fixture::TemporaryFolder folder;
    std::filesystem::create_directories(folder / "sym/real/deep");
    std::filesystem::create_directory_symlink(folder / "sym/real/deep", folder / "sym/L");
    writeText(folder / "afile", "a file, not a folder");
    struct Case {
        const char* path;
        bool namesAPlace;
    };
    const Case cases[] = {
        {"sym/L/../out", true}, {"sym/L/./out", true},  {"sym/L/..", true},        {"sym/./L/out/new", true},
        {"afile/..", false},    {"afile/./out", false}, {"missing/../out", false}, {"sym/L/missing/../out", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto path = folder / c.path;
        if (c.namesAPlace) {
            EXPECT_EQ(FileManager::absolutePath(path), path);
            continue;
        }
        try {
            FileManager::absolutePath(path, "document.json");
            ADD_FAILURE() << "made absolute a path that names no place";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.code(), static_cast<long long>(platform::FileError::Code::noSuchFile));
            EXPECT_EQ(error.path(), (path / "document.json").string());
        }
    }
}

TEST(FileManager, SubpathsOfDirectoryFindsEveryItemWithTheName) {
    fixture::TemporaryFolder folder;
    writeText(folder / "A.sketchplugin/Contents/Sketch/manifest.json", "{}");
    writeText(folder / "B/manifest.json", "{}");
    writeText(folder / "B/manifest.json.bak", "{}");

    EXPECT_EQ(sorted(FileManager::subpathsOfDirectory(folder.path(), "manifest.json")),
              (std::vector<std::filesystem::path>{"A.sketchplugin/Contents/Sketch/manifest.json", "B/manifest.json"}));
    EXPECT_TRUE(FileManager::subpathsOfDirectory(folder.path(), "other.json").empty());
    EXPECT_THROW(FileManager::subpathsOfDirectory(folder / "missing", "manifest.json"), platform::FileError);
}

TEST(FileManager, PathsListsTheFilesInNestedFolders) {
    fixture::TemporaryFolder folder;
    writeText(folder / "top.png", "");
    writeText(folder / "a/b/deep.png", "");
    std::filesystem::create_directories(folder / "empty");

    EXPECT_EQ(sorted(FileManager::paths(folder.path())),
              (std::vector<std::filesystem::path>{folder / "a/b/deep.png", folder / "top.png"}));
}

TEST(FileManager, PathsLeavesOutTheExcludedFolder) {
    fixture::TemporaryFolder folder;
    writeText(folder / "top.png", "");
    writeText(folder / "work/a.png", "");
    writeText(folder / "work/deeper/b.png", "");
    writeText(folder / "workshop/c.png", "");

    EXPECT_EQ(sorted(FileManager::paths(folder.path(), folder / "work")),
              (std::vector<std::filesystem::path>{folder / "top.png", folder / "workshop/c.png"}));
    std::filesystem::remove(folder / "top.png");
    std::filesystem::remove_all(folder / "workshop");
    EXPECT_THROW(FileManager::paths(folder.path(), folder / "work"), platform::Error)
        << "files in the excluded folder alone are no files";
}

TEST(FileManager, PathsFailsForAFolderWithoutFiles) {
    fixture::TemporaryFolder folder;
    std::filesystem::create_directories(folder / "only/empty/folders");
    for (const auto& directory : {folder.path(), folder / "missing"}) {
        try {
            FileManager::paths(directory);
            FAIL() << "listed files in " << directory;
        } catch (const platform::Error& error) {
            EXPECT_EQ(error.domain(), "io.quarvel.osx.errorDomain.fileManager");
            EXPECT_EQ(error.code(), -2);
            EXPECT_EQ(error.message(), "No files in directory " + directory.string());
            EXPECT_EQ(error.userInfo().count(platform::filePathKey), 0u);
        }
    }
}

TEST(FileManager, ListingsLeaveOutOnlyTheSubfoldersThatCannotBeListed) {
    fixture::expectUnprivileged(listsAroundAClosedSubfolder);
}

namespace {

namespace fs = std::filesystem;

const std::string bundleName = "Brevon.sketchplugin";

// Every path below the folder, relative to it, as a plain recursive listing gives them: each entry, then what is below
// it, in the order the folder lists them. Links are listed and not followed, a folder that cannot be listed is left out
// with what it holds, and so is the excluded entry.
void listRecursively(const fs::path& folder, const fs::path& subfolder, const fs::path& excluded,
                     std::vector<fs::path>& listed) {
    std::error_code error;
    for (fs::directory_iterator entries(folder / subfolder, error), end; !error && entries != end;
         entries.increment(error)) {
        auto subpath = subfolder / entries->path().filename();
        if (!excluded.empty() && subpath == excluded) {
            continue;
        }
        listed.push_back(subpath);
        std::error_code ignored;
        if (entries->symlink_status(ignored).type() == fs::file_type::directory) {
            listRecursively(folder, subpath, excluded, listed);
        }
    }
}

// The paths of the recursive listing whose last component is the name.
std::vector<fs::path> referenceMatches(const fs::path& folder, const std::string& name) {
    std::vector<fs::path> listed;
    listRecursively(folder, {}, {}, listed);
    std::vector<fs::path> matches;
    std::copy_if(listed.begin(), listed.end(), std::back_inserter(matches),
                 [&name](const fs::path& subpath) { return subpath.filename() == name; });
    return matches;
}

// The full paths of the listed entries that are there and no folder, links followed.
std::vector<fs::path> referenceFiles(const fs::path& folder, const fs::path& excluded) {
    std::vector<fs::path> listed;
    listRecursively(folder, {}, excluded, listed);
    std::vector<fs::path> files;
    for (const auto& subpath : listed) {
        std::error_code ignored;
        if (fs::exists(folder / subpath, ignored) && !fs::is_directory(folder / subpath, ignored)) {
            files.push_back(folder / subpath);
        }
    }
    return files;
}

// Whether the listing is the expected one, in its order; says how they differ on standard error where not.
bool isListedAsExpected(const std::string& what, const std::vector<fs::path>& listed,
                        const std::vector<fs::path>& expected) {
    if (listed == expected) {
        return true;
    }
    std::cerr << what << " listed:\n";
    for (const auto& path : listed) {
        std::cerr << "  " << path << "\n";
    }
    std::cerr << "where a recursive listing gives:\n";
    for (const auto& path : expected) {
        std::cerr << "  " << path << "\n";
    }
    return false;
}

// The files FileManager::paths lists, none where it fails for want of files.
std::vector<fs::path> listedFiles(const fs::path& folder, const fs::path& excluded) {
    try {
        return FileManager::paths(folder, excluded);
    } catch (const platform::Error& error) {
        if (error.code() != -2) {
            throw;
        }
        return {};
    }
}

// A folder's permissions narrowed for one listing.
struct NarrowedFolder {
    const char* path;
    fs::perms left;
};

// A small tree to list: how it is made, the folders narrowed while it is listed, and the folder `paths` leaves out.
struct ListedTree {
    const char* label;
    std::function<void(const fs::path&)> make;
    std::vector<NarrowedFolder> narrowed = {};
    const char* excluded = "";
};

// Makes the folders at the paths below the folder, with those holding them.
void makeFolders(const fs::path& folder, std::initializer_list<const char*> subpaths) {
    for (const auto* subpath : subpaths) {
        fs::create_directories(folder / subpath);
    }
}

// Makes empty files at the paths below the folder, with the folders holding them.
void makeFiles(const fs::path& folder, std::initializer_list<const char*> subpaths) {
    for (const auto* subpath : subpaths) {
        writeText(folder / subpath, "");
    }
}

const std::vector<ListedTree> listedTrees = {
    {"a folder of more folders than one reading holds, each holding files",
     [](const fs::path& folder) {
         writeText(folder / "top.png", "");
         for (int index = 0; index < 80; ++index) {
             auto sub = folder / "many" / ("folder-with-a-longer-name-" + std::to_string(index));
             writeText(sub / bundleName, "");
             writeText(sub / "inner" / "deep.png", "");
         }
         writeText(folder / "z" / bundleName / "Contents" / "Sketch" / "manifest.json", "{}");
     }},
    {"bundles inside bundles, and names that only begin like one",
     [](const fs::path& folder) {
         makeFiles(folder, {"Brevon.sketchplugin/Contents/Sketch/manifest.json",
                            "a/Brevon.sketchplugin/Brevon.sketchplugin/Contents/x.js", "a/Brevon.sketchplugin.bak",
                            "b/c/d/e/Brevon.sketchplugin"});
         makeFolders(folder, {"empty/empty"});
     }},
    {"links to files and folders, and one to nothing",
     [](const fs::path& folder) {
         makeFiles(folder, {"target/Brevon.sketchplugin/manifest.json", "target/inside.png", "real.png"});
         makeFolders(folder, {"a"});
         fs::create_symlink(folder / "real.png", folder / "linked.png");
         fs::create_directory_symlink(folder / "target", folder / "linkedFolder");
         fs::create_directory_symlink(folder / "target" / bundleName, folder / "a" / bundleName);
         fs::create_symlink(folder / "missing.png", folder / "dangling.png");
         fs::create_directory_symlink(folder / "target", folder / "a" / "folderLink.png");
     }},
    {"folders that cannot be opened or entered, beside ones that can",
     [](const fs::path& folder) {
         makeFiles(folder,
                   {"a/closed/Brevon.sketchplugin/manifest.json", "a/closed/hidden.png", "a/listOnly/file.png",
                    "a/listOnly/Brevon.sketchplugin/manifest.json", "a/enterOnly/Brevon.sketchplugin/manifest.json",
                    "a/open/Brevon.sketchplugin", "z/after.png"});
     },
     {{"a/closed", fs::perms::none}, {"a/listOnly", fs::perms::owner_read}, {"a/enterOnly", fs::perms::owner_exec}}},
    {"an excluded folder beside folders of like names",
     [](const fs::path& folder) {
         makeFiles(folder, {"top.png", "work/a.png", "work/deeper/Brevon.sketchplugin", "workshop/c.png",
                            "a/work/d.png", "work.png"});
     },
     {},
     "work"},
};

// Lists the tree as FileManager does and as a plain recursive listing does; true where both listings are the same.
bool listsAsARecursiveListing(const fs::path& folder, const ListedTree& tree) {
    tree.make(folder);
    std::vector<std::unique_ptr<ClosedFolder>> narrowed;
    for (const auto& narrowing : tree.narrowed) {
        narrowed.push_back(std::make_unique<ClosedFolder>(folder / narrowing.path, narrowing.left));
    }
    fs::path excluded = tree.excluded;
    bool matchesAsExpected =
        isListedAsExpected("subpathsOfDirectory", FileManager::subpathsOfDirectory(folder, bundleName),
                           referenceMatches(folder, bundleName));
    bool filesAsExpected =
        isListedAsExpected("paths", listedFiles(folder, excluded.empty() ? excluded : folder / excluded),
                           referenceFiles(folder, excluded));
    return matchesAsExpected && filesAsExpected;
}

} // namespace

// Folder permissions bind only a user other than the superuser, so each tree is listed as one.
TEST(FileManager, ListingsGiveWhatARecursiveListingGivesInItsOrder) {
    for (const auto& tree : listedTrees) {
        SCOPED_TRACE(tree.label);
        fixture::expectUnprivileged([&tree](const fs::path& folder) { return listsAsARecursiveListing(folder, tree); });
    }
}

namespace {

// Makes a chain of folders of the name, `depth` deep below the top, through open folders, so that its paths may grow
// past what a path can name, with a folder of the bundle's name at the bottom; returns the bottom's path relative to
// the top.
fs::path makeChain(const fs::path& top, int depth, const std::string& name) {
    fixture::makeFolderChain(top, depth + 1, [&](int level) { return level <= depth ? name : bundleName; });
    fs::path bottom;
    for (int level = 0; level < depth; ++level) {
        bottom /= name;
    }
    return bottom / bundleName;
}

// A chain of folders to list: deeper than any path can name, or as deep as a short name lets a path reach.
struct DeepTree {
    const char* label;
    int depth;
    std::size_t nameLength;
};

} // namespace

// The listing keeps the path of where it is and an open folder for each level above, however deep it goes, and finds
// what lies at the bottom of a chain too deep for a path to name: 4 MiB hold the listing of 3000 levels of long names,
// where keeping the path of every level would take some 900 MB. It needs a descriptor for each level, so the fresh
// process raises its limit of open files to the hard limit.
TEST(FileManager, ListsADeepTreeInLittleMemory) {
    const DeepTree trees[] = {{"3000 levels of 200-character names", 3000, 200},
                              {"1500 levels of one-character names", 1500, 1}};
    rlimit descriptors{};
    ::getrlimit(RLIMIT_NOFILE, &descriptors);
    if (descriptors.rlim_max < 3100) {
        GTEST_SKIP() << "The hard limit of open files, " << descriptors.rlim_max
                     << ", is too low to hold a folder open for each of 3000 levels";
    }
    for (const auto& tree : trees) {
        SCOPED_TRACE(tree.label);
        fixture::expectInFreshProcess(
            [&tree, &descriptors] {
                rlimit raised{descriptors.rlim_max, descriptors.rlim_max};
                ::setrlimit(RLIMIT_NOFILE, &raised);
                fixture::TemporaryFolder root;
                std::vector<fs::path> bottom{makeChain(root / "tree", tree.depth, std::string(tree.nameLength, 'n'))};
                auto outcome = fixture::runWithLittleRoom(
                    [&root, &bottom] {
                        if (FileManager::subpathsOfDirectory(root / "tree", bundleName) != bottom) {
                            throw std::runtime_error("the bundle at the bottom was not found alone");
                        }
                    },
                    std::size_t{4} << 20);
                // The tree goes with the folder, which needs more room than the listing did.
                rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
                ::setrlimit(RLIMIT_AS, &unlimited);
                return static_cast<int>(outcome);
            },
            static_cast<int>(fixture::RoomOutcome::succeeded));
    }
}

// A folder that cannot be opened for want of descriptors, the listed one or one below it, fails either listing, naming
// that folder, and hides nothing as an unreadable folder would.
TEST(FileManager, ListingsWithoutADescriptorForAFolderFailNamingIt) {
    fixture::TemporaryFolder folder;
    writeText(folder / "a/b/Brevon.sketchplugin", "");
    struct Case {
        std::size_t spareDescriptors;
        std::string unopened;
    };
    const Case cases[] = {{0, (folder / "").string()}, {1, (folder / "a").string()}};
    const std::function<void()> listings[] = {
        [&folder] { FileManager::subpathsOfDirectory(folder.path(), bundleName); },
        [&folder] { FileManager::paths(folder.path()); }};
    for (const auto& testCase : cases) {
        for (const auto& listing : listings) {
            SCOPED_TRACE(testCase.unopened);
            fixture::DescriptorsUsedUp usedUp(testCase.spareDescriptors);
            try {
                listing();
                ADD_FAILURE() << "listed without descriptors";
            } catch (const platform::OpenFileShortage& error) {
                EXPECT_EQ(std::string(error.what()),
                          "Listing the folder \u201C" + testCase.unopened + "\u201D failed: Too many open files");
            }
        }
    }
}

// Another process swaps a folder for a link to a folder outside the listed one at the very moment the listing opens
// it, after the listing told it a folder: both listings name the link and nothing of what it leads to.
TEST(FileManager, AFolderSwappedForALinkAsItIsOpenedIsListedWithoutWhatTheLinkLeadsTo) {
    fixture::TemporaryFolder root;
    auto folder = root / "listed";
    writeText(folder / "a/swapped/inside.png", "");
    writeText(folder / "a/beside.png", "");
    writeText(root / "outside" / bundleName / "outside.png", "");
    int swaps = 0;
    fixture::InterposedFileCalls calls({.beforeOpening = [&](int, const char* name) {
        if (std::string_view(name) == "swapped" && swaps++ == 0) {
            fs::rename(folder / "a/swapped", root / "moved");
            fs::create_directory_symlink(root / "outside", folder / "a/swapped");
        }
    }});

    auto matches = FileManager::subpathsOfDirectory(folder, bundleName);
    swaps = 0;
    fs::remove(folder / "a/swapped");
    fs::rename(root / "moved", folder / "a/swapped");
    auto files = sorted(FileManager::paths(folder));

    EXPECT_EQ(swaps, 1);
    EXPECT_TRUE(matches.empty());
    EXPECT_EQ(files, (std::vector<fs::path>{folder / "a/beside.png"}));
}
