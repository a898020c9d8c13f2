#include "QuarvelTool/Extensions/StagingFolder.hpp"

#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/DescriptorsUsedUp.hpp"
#include "Support/LittleAddressSpace.hpp"
#include "Support/ProcHidden.hpp"
#include "Support/Unprivileged.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/OpenFileShortage.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quarveltool {
namespace {

namespace fs = std::filesystem;

fs::perms permissions(const fs::path& path) {
    return fs::symlink_status(path).permissions() & fs::perms::all;
}

// Whether what is at the path has the mode wanted, for a check in a process of its own: it says on standard error
// where it has not.
bool hasPermissions(const fs::path& path, fs::perms wanted) {
    auto found = permissions(path);
    if (found != wanted) {
        std::cerr << path << " has the mode " << std::oct << static_cast<int>(found) << ", not "
                  << static_cast<int>(wanted) << std::dec << "\n";
    }
    return found == wanted;
}

// Whether making a staging folder in the parent fails as protecting a folder its user may not read fails where no /proc
// is mounted; it says on standard error how it went where it does not.
bool failsForWantOfProc(const fs::path& parent) {
    try {
        StagingFolder::make(parent, "download-");
        std::cerr << "A staging folder was made in " << parent << "\n";
        return false;
    } catch (const platform::FileError& error) {
        auto expected = "Protecting the folder “" + parent.string() +
                        "” failed: its user may not read it, and /proc is not mounted";
        bool failedSo = error.code() == static_cast<long long>(platform::FileError::Code::writeFailed) &&
                        error.path() == parent.string() && error.message() == expected;
        if (!failedSo) {
            std::cerr << error.code() << " " << error.path() << ": " << error.message() << "\n";
        }
        return failedSo;
    }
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

// Where no /proc is mounted, a parent is made private all the same, by the superuser and by somebody else: one made
// for the staging folder, as it is made open to others, and one there already open to all.
TEST(StagingFolder, MakesItsParentPrivateWhereNoProcIsMounted) {
    if (auto reason = fixture::whyProcCannotBeHidden()) {
        GTEST_SKIP() << *reason;
    }
    for (auto user : {fixture::ProcHiddenUser::superuser, fixture::ProcHiddenUser::unprivileged}) {
        SCOPED_TRACE(user == fixture::ProcHiddenUser::superuser ? "as the superuser" : "as somebody else");
        fixture::expectWithProcHidden(user, [](const fs::path& folder) {
            // The usual mask, whatever the one the tests run under: a folder made for the staging folder is open to
            // others until it is made private.
            ::umask(022);
            auto shared = folder / "shared";
            fs::create_directories(shared);
            fs::permissions(shared, fs::perms::all);
            bool madePrivate = true;
            for (const auto& parent : {folder / "missing" / "parent", shared}) {
                auto staging = StagingFolder::make(parent, "install-");
                madePrivate = hasPermissions(parent, fs::perms::owner_all) && staging.path().parent_path() == parent &&
                              hasPermissions(staging.path(), fs::perms::owner_all) && madePrivate;
            }
            return madePrivate;
        });
    }
}

// A parent its user may not list, or not even enter, opens for reading to the superuser alone, and only /proc's entry
// for its descriptor could change its mode otherwise: where no /proc is mounted, the failure says so, and the parent is
// left as it was.
TEST(StagingFolder, RefusesAParentItsUserMayNotReadWhereNoProcIsMounted) {
    if (auto reason = fixture::whyProcCannotBeHidden()) {
        GTEST_SKIP() << *reason;
    }
    fixture::expectWithProcHidden(fixture::ProcHiddenUser::unprivileged, [](const fs::path& folder) {
        bool refused = true;
        for (auto mode : {fs::perms::owner_write | fs::perms::owner_exec, fs::perms::none,
                          fs::perms::owner_read | fs::perms::owner_write}) {
            auto parent = folder / "parent";
            fs::create_directories(parent);
            fs::permissions(parent, mode);
            refused = failsForWantOfProc(parent) && hasPermissions(parent, mode) && refused;
            fs::permissions(parent, fs::perms::owner_all);
            refused = fs::is_empty(parent) && refused;
            fs::remove_all(parent);
        }
        return refused;
    });
}

// Making a parent private takes a descriptor of its own, for reading the folder looked at: where none is left, the
// mode is set through /proc, which needs none, and where no /proc is mounted either, that is a shortage of open files
// and the parent is left as it was.
TEST(StagingFolder, ProtectsAParentWithNoDescriptorLeftToReadItThroughProcOnly) {
    auto claimWithOneDescriptor = [](const fs::path& folder) {
        auto parent = folder / "shared";
        fs::create_directories(parent);
        fs::permissions(parent, fs::perms::all);
        std::string failure;
        {
            fixture::DescriptorsUsedUp usedUp(1);
            try {
                StagingFolder::claimParent(parent, ".install-");
            } catch (const platform::OpenFileShortage& shortage) {
                failure = shortage.what();
            }
        }
        return std::pair(parent, failure);
    };
    fixture::expectInFreshProcess(
        [&claimWithOneDescriptor] {
            fixture::TemporaryFolder folder;
            auto [parent, failure] = claimWithOneDescriptor(folder.path());
            if (!failure.empty()) {
                std::cerr << "Claiming failed with: " << failure << "\n";
            }
            return failure.empty() && hasPermissions(parent, fs::perms::owner_all) ? 0 : 1;
        },
        0);
    if (auto reason = fixture::whyProcCannotBeHidden()) {
        GTEST_SKIP() << *reason;
    }
    fixture::expectWithProcHidden(
        fixture::ProcHiddenUser::superuser, [&claimWithOneDescriptor](const fs::path& folder) {
            auto [parent, failure] = claimWithOneDescriptor(folder);
            auto expected = "Protecting the folder “" + parent.string() + "” failed: " + std::strerror(EMFILE);
            if (failure != expected) {
                std::cerr << "Claiming failed with: " << failure << "\n";
            }
            return failure == expected && hasPermissions(parent, fs::perms::all);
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
