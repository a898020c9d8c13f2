/*
 * Checks that text given to AtomicFileWriter reaches its path only through commit(), and that an
 * abandoned or failed write leaves nothing behind. Each test works in a temporary folder of its
 * own and looks both at the target and at the listing of the folder, so that a leftover beside the
 * target fails it too.
 */
#include "QuarvelTool/Extensions/AtomicFileWriter.hpp"

#include "QuarvelTool/TemporaryFolder.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using quarveltool::AtomicFileWriter;

// Sorted, as directory_iterator gives its entries in no specified order and the tests compare
// whole lists.
std::vector<fs::path> entries(const fs::path& folder) {
    std::vector<fs::path> result{fs::directory_iterator(folder), fs::directory_iterator()};
    std::sort(result.begin(), result.end());
    return result;
}

TEST(AtomicFileWriter, ReplacesTheFileOnlyWhenCommitted) {
    fixture::TemporaryFolder folder;
    auto path = folder / "result.json";
    platform::fs::writeFile(path, "earlier");
    {
        AtomicFileWriter writer(path);
        writer.write("{\"a\":");
        writer.write("1}");
        EXPECT_EQ(platform::fs::readFile(path), "earlier");
        // The target and one more entry: the pending text takes a place in the same folder until
        // commit().
        EXPECT_EQ(entries(folder.path()).size(), 2u);
        writer.commit();
    }
    EXPECT_EQ(platform::fs::readFile(path), "{\"a\":1}");
    EXPECT_EQ(entries(folder.path()), std::vector<fs::path>{path});
}

TEST(AtomicFileWriter, LeavesWhatWasThereWhenNotCommitted) {
    fixture::TemporaryFolder folder;
    auto path = folder / "result.json";
    platform::fs::writeFile(path, "earlier");
    {
        AtomicFileWriter writer(path);
        writer.write("partial");
    }
    EXPECT_EQ(platform::fs::readFile(path), "earlier");
    EXPECT_EQ(entries(folder.path()), std::vector<fs::path>{path});
}

TEST(AtomicFileWriter, NamesThePathWhenItFails) {
    fixture::TemporaryFolder folder;
    struct Case {
        fs::path path;
        bool failsAtCommit;
    };
    fs::create_directories(folder / "taken.json");
    const Case cases[] = {{folder / "missing" / "result.json", false}, {folder / "taken.json", true}};
    for (const auto& c : cases) {
        try {
            AtomicFileWriter writer(c.path);
            // Reached only once the constructor has succeeded, so a missing parent folder has to
            // fail there, while a folder in the target's place fails later.
            EXPECT_TRUE(c.failsAtCommit) << c.path;
            writer.write("text");
            writer.commit();
            ADD_FAILURE() << "No failure for " << c.path;
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.path(), c.path.string());
        }
    }
    EXPECT_EQ(entries(folder.path()), std::vector<fs::path>{folder / "taken.json"});
}

} // namespace
