/*
 * Runs AtomicFileWriter on real temporary folders and judges it by the target's text and the full
 * listing of its folder. A writer gathers its text in a hidden file beside the target, and a
 * commit puts that text at the target's path. A scope left without a commit, a failure and the
 * signal cleanup must each leave the target as it was and no hidden file. A new writer also clears
 * what killed writers left, so the last test checks which neighbours it spares.
 */
#include "QuarvelTool/Extensions/AtomicFileWriter.hpp"

#include "QuarvelTool/TemporaryFolder.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/SignalCleanup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using quarveltool::AtomicFileWriter;

// Directory iteration has no fixed order, so the paths are sorted to compare as whole lists.
// Hidden files are listed too, which the tests rely on.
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
        // The two entries are the target and the hidden file that holds the text until the commit.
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

// What the thread that ends the process on a signal does, while the writer still holds its hidden file.
void removeAsASignalWould() {
    auto stopped = platform::SignalCleanup::stopChanges();
    platform::SignalCleanup::undoAll(stopped);
}

TEST(AtomicFileWriter, ACommandOutputLeavesNoHiddenFileToASignalUntilCommittedAsTheLastStep) {
    fixture::TemporaryFolder folder;
    auto path = folder / "result.json";
    platform::fs::writeFile(path, "earlier");
    platform::SignalCleanup::keepAll();
    auto interrupted = AtomicFileWriter::makeForCommandOutput(path);
    interrupted->write("partial");
    // The writer is still alive here, so its hidden file has to go through the cleanup, not
    // through the destructor.
    removeAsASignalWould();
    EXPECT_EQ(entries(folder.path()), std::vector<fs::path>{path});
    EXPECT_EQ(platform::fs::readFile(path), "earlier");

    auto completed = AtomicFileWriter::makeForCommandOutput(path);
    completed->write("whole");
    completed->commitAsLastStep();
    removeAsASignalWould();
    EXPECT_EQ(entries(folder.path()), std::vector<fs::path>{path});
    EXPECT_EQ(platform::fs::readFile(path), "whole");
}

TEST(AtomicFileWriter, NamesThePathWhenItFails) {
    fixture::TemporaryFolder folder;
    struct Case {
        fs::path path;
        bool failsAtCommit;
    };
    fs::create_directories(folder / "taken.json");
    // Without a parent folder the hidden file cannot be created, so the constructor throws. A
    // folder at the target's own path lets writing start and stops only the replacement at commit.
    const Case cases[] = {{folder / "missing" / "result.json", false}, {folder / "taken.json", true}};
    for (const auto& c : cases) {
        try {
            AtomicFileWriter writer(c.path);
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

// A run killed while writing leaves its hidden file behind; the next writer of the same path removes such files, but
// neither the hidden file of a writer that is still at work nor anything it does not recognise as its own.
TEST(AtomicFileWriter, RemovesTheHiddenFilesThatKilledWritersLeftBehind) {
    fixture::TemporaryFolder folder;
    auto path = folder / "parse_output.json";
    // A UUID counts in either case; the last digits differ so that the names stay distinct where
    // the file system ignores case.
    const fs::path abandoned[] = {folder / ".parse_output.json.0F6C4A4E-3B7D-4E0B-9A55-6D2C1B7E9F10",
                                  folder / ".parse_output.json.0f6c4a4e-3b7d-4e0b-9a55-6d2c1b7e9f11"};
    for (const auto& file : abandoned) {
        platform::fs::writeFile(file, "partial");
    }
    // Each name misses one part of the pattern: the UUID, the target's name or the leading dot.
    std::vector<fs::path> kept{folder / ".parse_output.json.not-a-uuid",
                               folder / ".other.json.0F6C4A4E-3B7D-4E0B-9A55-6D2C1B7E9F10",
                               folder / "parse_output.json.0F6C4A4E-3B7D-4E0B-9A55-6D2C1B7E9F10"};
    for (const auto& file : kept) {
        platform::fs::writeFile(file, "someone else's");
    }
    // This name fits the pattern in full, but it belongs to a FIFO, not a regular file. It joins
    // the list after the loop, which would have written a regular file there.
    kept.push_back(folder / ".parse_output.json.0F6C4A4E-3B7D-4E0B-9A55-6D2C1B7E9F12");
    ASSERT_EQ(::mkfifo(kept.back().c_str(), 0600), 0);

    AtomicFileWriter working(path);
    working.write("still being written");
    auto workingFile = entries(folder.path());
    for (const auto& file : abandoned) {
        std::erase(workingFile, file);
    }
    // Four kept entries and one more make five. The extra one is the working writer's hidden file,
    // whose name the test can learn only by elimination.
    ASSERT_EQ(workingFile.size(), kept.size() + 1);
    for (const auto& file : kept) {
        std::erase(workingFile, file);
    }
    {
        AtomicFileWriter writer(path);
        writer.write("done");
        writer.commit();
    }

    kept.push_back(path);
    kept.push_back(workingFile.front());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entries(folder.path()), kept);
    EXPECT_EQ(platform::fs::readFile(path), "done");
}
