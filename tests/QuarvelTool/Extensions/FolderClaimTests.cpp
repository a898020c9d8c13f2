#include "QuarvelTool/Extensions/FolderClaim.hpp"

#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/DescriptorsUsedUp.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/OpenFileShortage.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace quarveltool {
namespace {

namespace fs = std::filesystem;

bool isLeftover(std::string_view name) {
    return name.starts_with(".left-");
}

// A folder shared by runs, holding what a killed run left.
class FolderClaimTest : public testing::Test {
protected:
    FolderClaimTest() {
        fs::create_directories(folder);
        platform::fs::writeFile(leftover, "left by a killed run");
    }

    fixture::TemporaryFolder root;
    fs::path folder = root / "shared";
    fs::path leftover = folder / ".left-1";
};

// Whether a run could take the folder alone now: nobody holds a claim on it.
bool isUnclaimed(const fs::path& folder) {
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool isTakenAlone = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    ::close(descriptor);
    return isTakenAlone;
}

// Without its lock, a run that took the folder meanwhile would remove the side entries this one makes there. A
// failed claim keeps no lock either. The claim lists and removes through the descriptor it opened: with that one
// alone, it claims the folder and removes a file a killed run left; a folder left needs descriptors of its own.
TEST_F(FolderClaimTest, aClaimWithNoDescriptorLeftToOpenTheFolderIsAShortageOfOpenFiles) {
    platform::fs::writeFile(folder / "kept", "no leftover");
    auto leftFolder = folder / ".left-2";
    for (std::size_t spare : {0, 1, 3}) {
        SCOPED_TRACE(std::to_string(spare) + " spare descriptors");
        platform::fs::writeFile(leftover, "left by a killed run");
        fs::create_directories(leftFolder / "deeper");
        std::optional<std::string> failure;
        {
            fixture::DescriptorsUsedUp usedUp(spare);
            try {
                FolderClaim claim(folder, isLeftover);
                EXPECT_FALSE(isUnclaimed(folder));
            } catch (const platform::OpenFileShortage& shortage) {
                failure = shortage.what();
            }
        }
        EXPECT_TRUE(isUnclaimed(folder));
        EXPECT_TRUE(fs::exists(folder / "kept"));
        if (spare == 0) {
            ASSERT_TRUE(failure) << "claimed";
            EXPECT_NE(failure->find("“" + folder.string() + "”"), std::string::npos) << *failure;
            EXPECT_TRUE(fs::exists(leftover));
            continue;
        }
        EXPECT_FALSE(failure) << *failure;
        EXPECT_FALSE(fs::exists(leftover));
        EXPECT_EQ(fs::exists(leftFolder), spare < 3);
    }
}

// The path is made to name another folder, through a link, once the claim has locked the folder and lists it: what the
// claim removes is what a killed run left in the folder it locked, and nothing in the one the path names now.
TEST_F(FolderClaimTest, aClaimRemovesTheLeftoversOfTheFolderItLockedWhateverItsPathNamesMeanwhile) {
    auto locked = root / "locked";
    auto elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere / ".left-1");
    platform::fs::writeFile(elsewhere / ".left-1" / "precious", "not a leftover of this folder");
    int listed = 0;
    FolderClaim claim(folder, [&](std::string_view name) {
        if (listed++ == 0) {
            fs::rename(folder, locked);
            fs::create_directory_symlink(elsewhere, folder);
        }
        return isLeftover(name);
    });

    EXPECT_FALSE(fs::exists(locked / ".left-1"));
    EXPECT_EQ(platform::fs::readFile(elsewhere / ".left-1" / "precious"), "not a leftover of this folder");
}

// No folder at the path is no failure: whoever claims it makes the folder there, or fails to make its entries there.
// A link that leads round in a circle is no such case, and fails the claim naming the folder.
TEST_F(FolderClaimTest, aClaimWhereNoFolderIsGoesOnInNameOnlyAndOtherwiseFailsNamingTheFolder) {
    platform::fs::writeFile(root / "file", "no folder");
    for (const auto& path : {root / "missing", root / "file", root / "file" / "below"}) {
        EXPECT_NO_THROW({ FolderClaim claim(path, isLeftover); }) << path;
    }
    auto loop = root / "loop";
    fs::create_symlink("loop", loop);
    try {
        FolderClaim claim(loop, isLeftover);
        ADD_FAILURE() << "claimed";
    } catch (const platform::FileError& error) {
        EXPECT_EQ(error.path(), loop.string());
        auto start = "Claiming the folder “" + loop.string() + "” failed: ";
        EXPECT_TRUE(error.message().starts_with(start)) << error.message();
    }
}

} // namespace
} // namespace quarveltool
