#include "QuarvelTool/Extensions/StagingFolder.hpp"

#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/Unprivileged.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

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

// A parent of the user's own that its user may not list, or not even enter, is made private like any other, as
// somebody other than the superuser, whom no mode binds.
TEST(StagingFolder, MakesAParentItsUserMayNotReadPrivate) {
    fixture::expectUnprivileged([](const fs::path& folder) {
        bool madePrivate = true;
        for (auto mode : {fs::perms::owner_write | fs::perms::owner_exec, fs::perms::none}) {
            auto parent = folder / "parent";
            fs::create_directories(parent);
            fs::permissions(parent, mode);
            try {
                StagingFolder::make(parent, "download-");
            } catch (const platform::Error& error) {
                std::cerr << error.what() << "\n";
            }
            madePrivate = madePrivate && permissions(parent) == fs::perms::owner_all;
            fs::permissions(parent, fs::perms::owner_all);
            fs::remove_all(parent);
        }
        return madePrivate;
    });
}

// Claiming a parent removes what killed runs left in it, so a parent that is no folder of the user's own is refused
// first, and what is where it leads stays; where nothing or a file is at the path, there is nothing to claim.
TEST(StagingFolder, ClaimsAParentOnlyOnceItIsAFolderOfTheUsersOwn) {
    fixture::TemporaryFolder folder;
    auto leftover = folder / "elsewhere" / ".install-a1B2c3";
    fs::create_directories(leftover);
    fs::create_directory_symlink(folder / "elsewhere", folder / "link");
    std::vector<fs::path> refused{folder / "link"};
    fs::create_directories(folder / "theirs" / ".install-a1B2c3");
    if (::chown((folder / "theirs").c_str(), 65534, 65534) == 0) {
        refused.push_back(folder / "theirs");
    }
    for (const auto& parent : refused) {
        SCOPED_TRACE(parent);
        EXPECT_THROW(StagingFolder::claimParent(parent, ".install-"), platform::FileError);
    }
    EXPECT_TRUE(fs::is_directory(leftover));
    EXPECT_TRUE(fs::is_directory(folder / "theirs" / ".install-a1B2c3"));

    platform::fs::writeFile(folder / "file", "not a folder");
    EXPECT_NO_THROW(StagingFolder::claimParent(folder / "file", ".install-"));
    EXPECT_NO_THROW(StagingFolder::claimParent(folder / "missing", ".install-"));
    EXPECT_FALSE(fs::exists(folder / "missing"));

    fs::create_directories(folder / "own" / ".install-a1B2c3");
    StagingFolder::claimParent(folder / "own", ".install-");
    EXPECT_TRUE(fs::is_empty(folder / "own"));
}

// A parent that is no folder of the user's own is refused with what is wrong with it, and left as it was: a link there
// never has the folder it leads to closed to others, nor has another user's folder.
TEST(StagingFolder, RefusesAParentThatIsNoFolderOfTheUsersOwnAndLeavesItAsItWas) {
    fixture::TemporaryFolder folder;
    const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                      fs::perms::others_exec;
    fs::create_directories(folder / "elsewhere");
    fs::permissions(folder / "elsewhere", open);
    fs::create_directory_symlink(folder / "elsewhere", folder / "link");
    platform::fs::writeFile(folder / "file", "not a folder");
    auto preparing = [](const fs::path& parent, const std::string& reason) {
        return "Preparing the folder “" + parent.string() + "” failed: " + reason;
    };
    std::vector<std::pair<fs::path, std::string>> cases{
        {folder / "link", preparing(folder / "link", "it is not a folder")},
        {folder / "file", "Creating the folder “" + (folder / "file").string() + "” failed: Not a directory"}};
    fs::create_directories(folder / "theirs");
    fs::permissions(folder / "theirs", open);
    if (::chown((folder / "theirs").c_str(), 65534, 65534) == 0) {
        cases.emplace_back(folder / "theirs", preparing(folder / "theirs", "it belongs to another user"));
    }
    for (const auto& [parent, message] : cases) {
        SCOPED_TRACE(parent);
        try {
            StagingFolder::make(parent, "download-");
            ADD_FAILURE() << "made";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.path(), parent.string());
            EXPECT_EQ(error.message(), message);
        }
    }
    EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
    EXPECT_EQ(permissions(folder / "elsewhere"), open);
    EXPECT_TRUE(fs::is_empty(folder / "theirs"));
    EXPECT_EQ(permissions(folder / "theirs"), open);
}

} // namespace
} // namespace quarveltool
