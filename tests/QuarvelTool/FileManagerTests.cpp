/*
 * Exercises the file helpers on real files in a temporary folder that each test makes for itself.
 * Tests lay out small trees with writeText, call FileManager, and then look at the disk, the
 * returned paths or the thrown error. Listings are sorted before they are compared, so the tests
 * do not depend on the order in which the file system yields entries.
 */
#include "QuarvelTool/Extensions/FileManager.hpp"

#include "QuarvelTool/TemporaryFolder.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using quarveltool::FileManager;

namespace {

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the test goes on.
    std::ofstream(path) << text;
}

std::vector<std::filesystem::path> sorted(std::vector<std::filesystem::path> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace

TEST(FileManager, ReplaceItemCreatesMissingParentsOrReplacesWhatIsThere) {
    fixture::TemporaryFolder folder;
    writeText(folder / "Plugin.sketchplugin/Contents/Sketch/manifest.json", "new");
    writeText(folder / "Plugins/Plugin.sketchplugin/old.txt", "old");

    // The first target already holds a bundle, the second lacks its parent folders. The source
    // serves both calls, so replaceItem has to leave it in place.
    FileManager::replaceItem(folder / "Plugin.sketchplugin", folder / "Plugins/Plugin.sketchplugin");
    FileManager::replaceItem(folder / "Plugin.sketchplugin", folder / "Fresh/Nested/Plugin.sketchplugin");

    // The target is replaced as a whole, not merged with the new bundle.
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

TEST(FileManager, SubpathsOfDirectoryFindsEveryItemWithTheName) {
    fixture::TemporaryFolder folder;
    writeText(folder / "A.sketchplugin/Contents/Sketch/manifest.json", "{}");
    writeText(folder / "B/manifest.json", "{}");
    writeText(folder / "B/manifest.json.bak", "{}");

    // These results are relative to the searched folder, and the name has to match in full, so
    // manifest.json.bak is left out.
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

    // Unlike subpathsOfDirectory, paths puts the folder in front of each result. The folder named
    // empty is not listed.
    EXPECT_EQ(sorted(FileManager::paths(folder.path())),
              (std::vector<std::filesystem::path>{folder / "a/b/deep.png", folder / "top.png"}));
}

TEST(FileManager, PathsFailsForAFolderWithoutFiles) {
    fixture::TemporaryFolder folder;
    std::filesystem::create_directories(folder / "only/empty/folders");
    // A tree of nothing but folders and a folder that does not exist must give the same error.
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
