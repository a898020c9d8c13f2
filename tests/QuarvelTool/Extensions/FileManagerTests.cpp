#include "QuarvelTool/Extensions/FileManager.hpp"

#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/Unprivileged.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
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

// A folder that its owner cannot list either, opened again when the value goes, so that it can be removed.
class ClosedFolder {
public:
    explicit ClosedFolder(std::filesystem::path path) : path_(std::move(path)) {
        std::filesystem::permissions(path_, std::filesystem::perms::none);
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
