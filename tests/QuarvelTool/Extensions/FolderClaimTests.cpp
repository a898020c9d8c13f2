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
// failed claim keeps no lock either.
TEST_F(FolderClaimTest, aClaimWithNoDescriptorLeftToOpenOrListTheFolderIsAShortageOfOpenFiles) {
    // None left to open the folder; one to open it and none to list it.
    for (std::size_t spare : {0, 1}) {
        SCOPED_TRACE(std::to_string(spare) + " spare descriptors");
        std::optional<std::string> failure;
        {
            fixture::DescriptorsUsedUp usedUp(spare);
            try {
                FolderClaim claim(folder, isLeftover);
            } catch (const platform::OpenFileShortage& shortage) {
                failure = shortage.what();
            }
        }
        ASSERT_TRUE(failure) << "claimed";
        EXPECT_NE(failure->find("“" + folder.string() + "”"), std::string::npos) << *failure;
        EXPECT_TRUE(fs::exists(leftover));
        EXPECT_TRUE(isUnclaimed(folder));
    }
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
