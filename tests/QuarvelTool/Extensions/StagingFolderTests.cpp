#include "QuarvelTool/Extensions/StagingFolder.hpp"

#include "QuarvelTool/TemporaryFolder.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

namespace quarveltool {
namespace {

namespace fs = std::filesystem;

fs::perms permissions(const fs::path& path) {
    return fs::symlink_status(path).permissions() & fs::perms::all;
}

TEST(StagingFolder, MakesAPrivateFolderWithAnUnpredictableNameAndRemovesItWithItsContents) {
    fixture::TemporaryFolder folder;
    auto parent = folder / "missing" / "parent";
    fs::path made;
    {
        auto first = StagingFolder::make(parent, "download-");
        auto second = StagingFolder::make(parent, "download-");
        made = first.path();
        EXPECT_EQ(made.parent_path(), parent);
        EXPECT_TRUE(made.filename().string().starts_with("download-"));
        EXPECT_NE(made, second.path());
        EXPECT_EQ(permissions(made), fs::perms::owner_all);
        EXPECT_EQ(permissions(parent), fs::perms::owner_all);
        fs::create_directories(first / "unpacked" / "bundle");
        platform::fs::writeFile(first / "unpacked" / "bundle" / "file", "contents");

        auto moved = std::move(first);
        EXPECT_EQ(moved.path(), made);
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::is_empty(parent));
}

TEST(StagingFolder, MakesAnExistingParentPrivate) {
    fixture::TemporaryFolder folder;
    auto parent = folder / "shared";
    fs::create_directories(parent);
    fs::permissions(parent, fs::perms::all);
    auto staging = StagingFolder::make(parent, "install-");
    EXPECT_EQ(permissions(parent), fs::perms::owner_all);
}

TEST(StagingFolder, RefusesAParentThatIsNoFolderOrALinkToOne) {
    fixture::TemporaryFolder folder;
    fs::create_directories(folder / "elsewhere");
    fs::create_directory_symlink(folder / "elsewhere", folder / "link");
    platform::fs::writeFile(folder / "file", "not a folder");
    for (const auto& parent : {folder / "link", folder / "file"}) {
        try {
            StagingFolder::make(parent, "download-");
            ADD_FAILURE() << parent;
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.path(), parent.string());
        }
    }
    EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
}

} // namespace
} // namespace quarveltool
