/*
 * Checks the file operations of platform::fs against a real temporary folder: reading, listing,
 * moving, copying, replacing and exchanging. Many tests run once for each kind of file system,
 * with Refusals making rename flags and hard links fail to imitate the poorer ones. They share a
 * pattern: put() builds entries, held() describes them as text before the operation, and the same
 * description is compared afterwards. That way a lost, replaced or half-moved entry shows up as a
 * different text. Setup comes before the refusals begin, so that only the operation under test
 * meets them.
 */
#include "Platform/FileSystem.hpp"

#include "Support/RefusedFileSystemCalls.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in the string itself, hence a named string and not a
        // temporary. Each test gets a folder of its own.
        auto pattern = (fs::path(testing::TempDir()) / "quarvel-fs-XXXXXX").string();
        folder = mkdtemp(pattern.data());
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
    // A path that exists but is a folder must fail as a file error too, not come back as empty
    // contents.
    EXPECT_THROW(platform::fs::readFile(folder), platform::FileError);
    EXPECT_THROW(platform::fs::contentsOfDirectory(folder / "none"), platform::FileError);
}

TEST_F(FileSystemTest, MovesAndCopiesNeverReplace) {
    platform::fs::writeFile(folder / "a", "first");
    platform::fs::writeFile(folder / "b", "second");
    EXPECT_THROW(platform::fs::moveItem(folder / "a", folder / "b"), platform::FileError);
    EXPECT_THROW(platform::fs::copyItem(folder / "a", folder / "b"), platform::FileError);
    // Reading the target after both refused operations shows that neither emptied nor overwrote it
    // before failing.
    EXPECT_EQ(platform::fs::readFile(folder / "b"), "second");

    platform::fs::moveItem(folder / "a", folder / "c");
    EXPECT_FALSE(platform::fs::exists(folder / "a"));
    EXPECT_EQ(platform::fs::readFile(folder / "c"), "first");
    // The source is not read again here; what counts is that a copy to a free name works where one
    // to a taken name threw.
    platform::fs::copyItem(folder / "c", folder / "d");
    EXPECT_EQ(platform::fs::readFile(folder / "d"), "first");
}

namespace {

// What the file system grants to the moves: renameat2's flags, or, as on network, FUSE and shared-folder file systems,
// neither those flags nor, on some of them, hard links.
enum class Grants { renameFlags, noRenameFlags, noRenameFlagsNorLinks };

// The name goes into the trace of a failing case, so that a failure in the loops tells which file
// system it came from.
struct FileSystemKind {
    const char* name;
    Grants grants;
};

const FileSystemKind fileSystemKinds[] = {
    {"rename flags granted", Grants::renameFlags},
    {"rename flags refused", Grants::noRenameFlags},
    {"rename flags and hard links refused", Grants::noRenameFlagsNorLinks},
};

// Has the file system refuse what the kind does not grant, while it lives.
class Refusals {
public:
    // Each refusal starts when its optional is filled and ends when this object is destroyed. A
    // file system that grants the flags leaves both empty, which is why wereRefused() is then
    // false without asking a fixture.
    explicit Refusals(Grants grants) {
        if (grants != Grants::renameFlags) {
            renameFlags_.emplace();
        }
        if (grants == Grants::noRenameFlagsNorLinks) {
            links_.emplace();
        }
    }
    // Whether the moves had to go without the flags.
    bool wereRefused() const { return renameFlags_ && renameFlags_->refused() > 0; }

private:
    std::optional<fixture::RefusedRenameFlags> renameFlags_;
    std::optional<fixture::RefusedHardLinks> links_;
};

// An entry of each kind a move meets: its contents tell it apart.
enum class Kind { file, folder, emptyFolder, link };

std::string nameOf(std::optional<Kind> kind) {
    if (!kind) {
        return "nothing";
    }
    // The order must follow the enumerators of Kind, since the value is used as the index:
    // Kind::link is 3 and gives "a link".
    const char* names[] = {"a file", "a folder", "an empty folder", "a link"};
    return names[static_cast<int>(*kind)];
}

// Contents mean something different for each kind: the text of a file, the text of the file
// "inside" a folder, or the target of a link. An empty folder has no place for them, so two empty
// folders cannot be told apart by held().
void put(const fs::path& path, Kind kind, const std::string& contents) {
    switch (kind) {
    case Kind::file:
        platform::fs::writeFile(path, contents);
        return;
    case Kind::folder:
        fs::create_directories(path);
        platform::fs::writeFile(path / "inside", contents);
        return;
    case Kind::emptyFolder:
        fs::create_directories(path);
        return;
    case Kind::link:
        // The link points to a bare word such as "source", taken relative to the folder it lies
        // in, and may dangle; the tests compare the link itself, not what it leads to.
        fs::create_symlink(contents, path);
        return;
    }
}

// What is at the path, told apart by kind and contents.
std::string held(const fs::path& path) {
    // The status of the link itself is needed. Following it would report a dangling link as
    // nothing, and a move that lost or followed a link would go unseen.
    auto status = fs::symlink_status(path);
    if (fs::is_symlink(status)) {
        return "link to " + fs::read_symlink(path).string();
    }
    if (fs::is_directory(status)) {
        // A folder counts as empty when it has no entry named "inside", the one put() makes; other
        // entries would not be noticed here.
        return fs::exists(path / "inside") ? "folder of " + platform::fs::readFile(path / "inside") : "empty folder";
    }
    return fs::exists(status) ? "file of " + platform::fs::readFile(path) : "nothing";
}

} // namespace

TEST_F(FileSystemTest, AMoveNeverReplacesWhetherOrNotTheFileSystemTakesRenameFlags) {
    const Kind kinds[] = {Kind::file, Kind::folder, Kind::emptyFolder, Kind::link};
    // Three file systems, four kinds of source and five targets, counting the absent one, make 60
    // cases, each starting from freshly built entries.
    for (const auto& fileSystem : fileSystemKinds) {
        for (Kind source : kinds) {
            for (std::optional<Kind> target :
                 {std::optional<Kind>(), std::optional(Kind::file), std::optional(Kind::folder),
                  std::optional(Kind::emptyFolder), std::optional(Kind::link)}) {
                SCOPED_TRACE(std::string(fileSystem.name) + ": " + nameOf(source) + " onto " + nameOf(target));
                // Removing a path that is not there is no error, so this works for the first case
                // and after each successful move as well.
                fs::remove_all(folder / "source");
                fs::remove_all(folder / "target");
                put(folder / "source", source, "source");
                if (target) {
                    put(folder / "target", *target, "target");
                }
                // Both descriptions are taken before the move, as a file source gives "file of
                // source" and an absent target "nothing".
                auto moved = held(folder / "source");
                auto earlier = held(folder / "target");
                // Built anew for each case, so the count of refusals covers this one move alone.
                Refusals refusals(fileSystem.grants);

                if (target) {
                    try {
                        platform::fs::moveItem(folder / "source", folder / "target");
                        ADD_FAILURE() << "moved over " << earlier;
                    } catch (const platform::FileError& error) {
                        // A taken target must be reported as such and under the target's path,
                        // even when the move had to find out without rename flags.
                        EXPECT_EQ(error.code(), static_cast<long long>(platform::FileError::Code::fileExists));
                        EXPECT_EQ(error.path(), (folder / "target").string());
                    }
                    EXPECT_EQ(held(folder / "source"), moved);
                    EXPECT_EQ(held(folder / "target"), earlier);
                } else {
                    platform::fs::moveItem(folder / "source", folder / "target");
                    EXPECT_EQ(held(folder / "source"), "nothing");
                    EXPECT_EQ(held(folder / "target"), moved);
                }
                // This proves that the case tested what it claims: the move really asked for the
                // flags and was turned down, or, where they are granted, no refusal was in play.
                EXPECT_EQ(refusals.wereRefused(), fileSystem.grants != Grants::renameFlags);
            }
        }
    }
}

TEST_F(FileSystemTest, AFailedMoveWithoutRenameFlagsLeavesNoPlaceholder) {
    for (const auto& fileSystem : fileSystemKinds) {
        SCOPED_TRACE(fileSystem.name);
        fs::remove_all(folder / "outer");
        put(folder / "outer", Kind::folder, "outer");
        platform::fs::writeFile(folder / "file", "file");
        // From here to the end of the round the moves run without what this kind refuses. The
        // three failures below all act on the same entries, so a trace left by one would show in
        // the listings at the end.
        Refusals refusals(fileSystem.grants);

        // A folder cannot move into itself, a file not into a folder that is not there, nor anything that is not.
        EXPECT_THROW(platform::fs::moveItem(folder / "outer", folder / "outer" / "inner"), platform::FileError);
        EXPECT_THROW(platform::fs::moveItem(folder / "file", folder / "missing" / "file"), platform::FileError);
        try {
            platform::fs::moveItem(folder / "missing", folder / "moved");
            ADD_FAILURE() << "moved what is not there";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.code(), static_cast<long long>(platform::FileError::Code::noSuchFile));
        }

        // The listing comes back sorted, so it can be compared whole. An entry named "moved" or
        // anything left under "outer" by a failed attempt would make it differ.
        EXPECT_EQ(platform::fs::contentsOfDirectory(folder),
                  (std::vector<fs::path>{folder / "file", folder / "outer"}));
        EXPECT_EQ(platform::fs::contentsOfDirectory(folder / "outer"),
                  std::vector<fs::path>{folder / "outer" / "inside"});
    }
}

// Whichever way the swap is done, the result is the same: the path holds the replacement, the
// aside name holds the earlier entry, and the replacement's old name is gone.
TEST_F(FileSystemTest, AReplacementSwapsInOneStepOrMovesTheEarlierEntryAsideFirst) {
    struct Case {
        const char* name;
        Kind earlier;
        std::optional<Kind> replacement;
    };
    const Case cases[] = {
        {"a file by a file", Kind::file, Kind::file},        {"a folder by a file", Kind::folder, Kind::file},
        {"a file by a folder", Kind::file, Kind::folder},    {"a link by a folder", Kind::link, Kind::folder},
        {"a folder by nothing", Kind::folder, std::nullopt},
    };
    for (const auto& fileSystem : fileSystemKinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(fileSystem.name) + ", " + c.name);
            fs::remove_all(folder / "path");
            fs::remove_all(folder / "work");
            fs::create_directories(folder / "work");
            put(folder / "path", c.earlier, "earlier");
            // An empty replacement asks for plain removal: the earlier entry goes aside and the
            // path ends up as "nothing".
            std::optional<fs::path> replacement;
            if (c.replacement) {
                replacement = folder / "work" / "new";
                put(*replacement, *c.replacement, "new");
            }
            auto before = held(folder / "path");
            auto after = replacement ? held(*replacement) : "nothing";
            Refusals refusals(fileSystem.grants);

            platform::fs::replaceItem(folder / "path", replacement, folder / "work" / "aside");

            EXPECT_EQ(held(folder / "path"), after);
            EXPECT_EQ(held(folder / "work" / "aside"), before);
            // The work folder held "new" before and must now hold "aside" alone, which also rules
            // out leftovers from an exchange done in several steps.
            EXPECT_EQ(platform::fs::contentsOfDirectory(folder / "work"),
                      std::vector<fs::path>{folder / "work" / "aside"});
        }
    }
}

TEST_F(FileSystemTest, AFailedReplacementNamesItsStepAndLeavesTheEarlierEntryInPlace) {
    using Step = platform::fs::ReplacementError::Step;
    for (const auto& fileSystem : fileSystemKinds) {
        SCOPED_TRACE(fileSystem.name);
        fs::remove_all(folder / "work");
        fs::create_directories(folder / "work");
        platform::fs::writeFile(folder / "path", "earlier");
        platform::fs::writeFile(folder / "work" / "new", "new");
        platform::fs::writeFile(folder / "work" / "taken", "taken");
        // The entries are made once for each file system and serve all three failures, since each
        // failure has to leave them as they were.
        Refusals refusals(fileSystem.grants);
        struct Failure {
            const char* name;
            fs::path replacement;
            fs::path aside;
            Step step;
        };
        // The first two fail before the path is touched for good, as the aside name cannot be
        // used. In the third the aside name is free, so the failure belongs to putting the missing
        // replacement in place.
        const Failure failures[] = {
            {"aside in a missing folder", folder / "work" / "new", folder / "missing" / "aside", Step::settingAside},
            {"aside taken", folder / "work" / "new", folder / "work" / "taken", Step::settingAside},
            {"replacement missing", folder / "work" / "missing", folder / "work" / "aside", Step::puttingInPlace},
        };
        for (const auto& failure : failures) {
            SCOPED_TRACE(failure.name);
            try {
                platform::fs::replaceItem(folder / "path", failure.replacement, failure.aside);
                ADD_FAILURE() << "replaced";
            } catch (const platform::fs::ReplacementError& error) {
                EXPECT_EQ(error.step(), failure.step);
                // No putting-back failure means that the earlier entry either never left its place
                // or returned to it.
                EXPECT_FALSE(error.puttingBackFailure());
            }
            EXPECT_EQ(held(folder / "path"), "file of earlier");
            EXPECT_EQ(held(folder / "work" / "new"), "file of new");
            EXPECT_EQ(held(folder / "work" / "taken"), "file of taken");
            // Only "new" and "taken" remain; a forgotten "aside" would make it three.
            EXPECT_EQ(platform::fs::contentsOfDirectory(folder / "work").size(), 2u);
        }
    }
}

TEST_F(FileSystemTest, AReplacementWhoseEarlierEntryCannotGoBackLeavesItAsideAndSaysSo) {
    platform::fs::writeFile(folder / "path", "earlier");
    fs::create_directories(folder / "work");
    platform::fs::writeFile(folder / "work" / "new", "new");
    // The condition picks out moves whose target is the path. Something then occupies the path
    // before the replacement gets there, and stands in the way of the earlier entry's return as
    // well.
    fixture::EntryPutFirst entryPutFirst(
        [this](const fs::path&, const fs::path& target) { return target == folder / "path"; });

    try {
        platform::fs::replaceItem(folder / "path", folder / "work" / "new", folder / "work" / "aside");
        FAIL() << "replaced";
    } catch (const platform::fs::ReplacementError& error) {
        EXPECT_EQ(error.step(), platform::fs::ReplacementError::Step::puttingInPlace);
        EXPECT_EQ(error.path(), (folder / "path").string());
        ASSERT_TRUE(error.puttingBackFailure());
        // The error carries a second one inside: the outer names the step that failed, the inner
        // says why the earlier entry could not return.
        EXPECT_EQ(error.puttingBackFailure()->code(), static_cast<long long>(platform::FileError::Code::fileExists));
    }
    EXPECT_EQ(held(folder / "path"), "file of put first");
    // Nothing is lost: the earlier contents wait under the aside name, and the replacement is
    // still where it was.
    EXPECT_EQ(held(folder / "work" / "aside"), "file of earlier");
    EXPECT_EQ(held(folder / "work" / "new"), "file of new");
}

TEST_F(FileSystemTest, ExchangesTwoEntriesOfAnyKindOrChangesNothing) {
    platform::fs::writeFile(folder / "file", "file");
    std::filesystem::create_directories(folder / "folder");
    platform::fs::writeFile(folder / "folder" / "entry", "entry");

    EXPECT_TRUE(platform::fs::exchangeItems(folder / "file", folder / "folder"));
    // The names have traded places: "folder" is now the file, and "file" is the folder that holds
    // "entry".
    EXPECT_EQ(platform::fs::readFile(folder / "folder"), "file");
    EXPECT_EQ(platform::fs::readFile(folder / "file" / "entry"), "entry");

    // With one side missing there is nothing to exchange. The answer is false, not an exception,
    // and the present entry must not slide over to the missing name.
    EXPECT_FALSE(platform::fs::exchangeItems(folder / "folder", folder / "missing"));
    EXPECT_EQ(platform::fs::readFile(folder / "folder"), "file");
    EXPECT_FALSE(platform::fs::exists(folder / "missing"));

    fixture::RefusedRenameFlags refused;
    EXPECT_FALSE(platform::fs::exchangeItems(folder / "file", folder / "folder"));
    EXPECT_EQ(platform::fs::readFile(folder / "folder"), "file");
    // One refused call means the exchange was tried once and then given up, without a substitute
    // made of several moves.
    EXPECT_EQ(refused.refused(), 1);
}

TEST_F(FileSystemTest, ListingIsSorted) {
    // Written out of order, so that an order taken from creation would put b.json first.
    for (const char* name : {"b.json", "a.json", "c.txt"}) {
        platform::fs::writeFile(folder / name, "{}");
    }
    auto entries = platform::fs::contentsOfDirectory(folder);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].filename(), "a.json");
    EXPECT_EQ(entries[2].filename(), "c.txt");
}
