#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quarvel-fs-XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

std::string pathOf(const platform::FileError& error) { return error.path(); }
} // namespace

TEST_F(FileSystemTest, ErrorsNameTheFile) {
    auto missing = folder / "missing.json";
    try {
        platform::fs::readFile(missing);
        FAIL() << "expected a file error";
    } catch (const platform::FileError& error) {
        EXPECT_EQ(pathOf(error), missing.string());
        EXPECT_EQ(error.code(), static_cast<long long>(platform::FileError::Code::noSuchFile));
    }
    EXPECT_THROW(platform::fs::readFile(folder), platform::FileError);
    EXPECT_THROW(platform::fs::contentsOfDirectory(folder / "none"), platform::FileError);
}

TEST_F(FileSystemTest, MovesAndCopiesNeverReplace) {
    platform::fs::writeFile(folder / "a", "first");
    platform::fs::writeFile(folder / "b", "second");
    EXPECT_THROW(platform::fs::moveItem(folder / "a", folder / "b"), platform::FileError);
    EXPECT_THROW(platform::fs::copyItem(folder / "a", folder / "b"), platform::FileError);
    EXPECT_EQ(platform::fs::readFile(folder / "b"), "second");

    platform::fs::moveItem(folder / "a", folder / "c");
    EXPECT_FALSE(platform::fs::exists(folder / "a"));
    EXPECT_EQ(platform::fs::readFile(folder / "c"), "first");
    platform::fs::copyItem(folder / "c", folder / "d");
    EXPECT_EQ(platform::fs::readFile(folder / "d"), "first");
}

TEST_F(FileSystemTest, ExchangesTwoEntriesOfAnyKindOrChangesNothing) {
    platform::fs::writeFile(folder / "file", "file");
    std::filesystem::create_directories(folder / "folder");
    platform::fs::writeFile(folder / "folder" / "entry", "entry");

    EXPECT_TRUE(platform::fs::exchangeItems(folder / "file", folder / "folder"));
    EXPECT_EQ(platform::fs::readFile(folder / "folder"), "file");
    EXPECT_EQ(platform::fs::readFile(folder / "file" / "entry"), "entry");

    EXPECT_FALSE(platform::fs::exchangeItems(folder / "folder", folder / "missing"));
    EXPECT_EQ(platform::fs::readFile(folder / "folder"), "file");
    EXPECT_FALSE(platform::fs::exists(folder / "missing"));
}

TEST_F(FileSystemTest, ListingIsSortedAndPrivateFoldersAreClosed) {
    for (const char* name : {"b.json", "a.json", "c.txt"}) {
        platform::fs::writeFile(folder / name, "{}");
    }
    auto entries = platform::fs::contentsOfDirectory(folder);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].filename(), "a.json");
    EXPECT_EQ(entries[2].filename(), "c.txt");

    platform::fs::createPrivateDirectories(folder / "x" / "y");
    struct stat status {};
    ASSERT_EQ(stat((folder / "x" / "y").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}
