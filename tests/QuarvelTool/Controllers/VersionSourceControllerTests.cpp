/*
 * Checks how the version sources saved in a property list are read and turned into plain file
 * paths. A test puts files and links into a temporary folder tree, saves records holding bookmarks
 * to them, then compares both the returned list and the logged messages. Together the tests tell
 * three outcomes apart: unreadable data gives one warning and an empty list, a bookmark that
 * cannot be resolved gives an error and loses only its own record, and records without bookmark
 * data or inside the trash are dropped without a message.
 */
#include "QuarvelTool/Controllers/VersionSourceController.hpp"

#include "Support/BookmarkFixture.hpp"
#include "Support/PropertyListFixture.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using fixture::Plist;
using fixture::PlistFormat;
using quarveltool::Log;
using quarveltool::Logger;
using quarveltool::VersionSource;
using quarveltool::VersionSourceController;

namespace {

constexpr const char* bundleIdentifier = "com.example.versions";

// Compared as a whole entry, so a change to its kind or wording fails both tests that expect it.
const Log unreadableDefaults{Log::Kind::warning, "Parsing source files from user defaults failed.", ""};

class VersionSourceControllerTest : public testing::Test {
protected:
    // Creating a link does not create its parent folder, so the trash has to exist before a test
    // puts a link there.
    VersionSourceControllerTest() {
        for (const auto& folder : {preferences, trash, documents}) {
            std::filesystem::create_directories(folder);
        }
    }

    // The parent folders come first because an output stream does not create them. The temporary
    // stream closes at the end of its statement, so the content is written before the path is
    // returned for use in a record.
    std::filesystem::path file(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "zip";
        return path;
    }

    // Does not create the file, so a record can also point to something that was never there.
    static Plist bookmarkRecord(const std::filesystem::path& path) {
        return Plist::dictionary(
            {{"Bookmark", Plist::data(fixture::bookmarkData(path))}, {"Opened", Plist::integer(2)}});
    }

    // Takes any value, not just a dictionary, so that a test can store sources of the wrong type
    // under the right key.
    void save(const Plist& versionSources, PlistFormat format = PlistFormat::binary) {
        Plist::dictionary({{"VersionSources", versionSources}, {"Unrelated", Plist::boolean(true)}})
            .write(preferences / (std::string(bundleIdentifier) + ".plist"), format);
    }

    // The records are a list of pairs and not a sorted map, because tests depend on the order in
    // which they are stored.
    void saveRecords(const std::vector<std::pair<std::string, Plist>>& records,
                     PlistFormat format = PlistFormat::binary) {
        auto sources = Plist::dictionary({});
        for (const auto& [versionIdentifier, record] : records) {
            sources = sources.with(versionIdentifier, record);
        }
        save(sources, format);
    }

    std::vector<VersionSource> savedVersionSources(std::string_view bundle = bundleIdentifier) {
        return VersionSourceController::savedVersionSources(bundle, logger, preferences, trash);
    }

    // Has to stay the first member: the paths below are built from it, and members are initialised
    // in the order of their declaration.
    fixture::TemporaryFolder root;
    std::filesystem::path preferences = root / "Library" / "Preferences";
    std::filesystem::path trash = root / "data" / "Trash" / "files";
    std::filesystem::path documents = root / "Documents";
    Logger logger;
};

} // namespace

TEST_F(VersionSourceControllerTest, WarnsOnceAndListsNothingWhenTheSourcesCannotBeRead) {
    auto valid = bookmarkRecord(file(documents / "A.sketch"));
    struct Case {
        std::string label;
        std::function<void()> store;
        std::string bundle = bundleIdentifier;
    };
    const std::vector<Case> cases = {
        {"nothing stored", [] {}},
        {"no sources",
         [&] {
             Plist::dictionary({{"Unrelated", Plist::boolean(true)}})
                 .write(preferences / (std::string(bundleIdentifier) + ".plist"), PlistFormat::xml);
         }},
        {"sources not a dictionary", [&] { save(Plist::array({valid})); }},
        {"one record not a dictionary",
         [&] {
             // Valid records stand on both sides of the text, so the empty result shows that one
             // such record makes the whole list unreadable, not just itself.
             saveRecords({{"V1", valid}, {"V2", Plist::text("A.sketch")}, {"V3", valid}});
         }},
        {"bundle identifier leaving the folder",
         [&] {
             // Appended to the preferences folder, "../Preferences/com.example.versions" leads
             // back to the file saved here. The empty list therefore comes from the form of the
             // identifier, not from a missing file.
             saveRecords({{"V1", valid}});
         },
         "../Preferences/" + std::string(bundleIdentifier)},
        {"bundle identifier with a folder",
         [&] {
             saveRecords({{"V1", valid}});
         },
         "Preferences/" + std::string(bundleIdentifier)},
    };
    for (const auto& testCase : cases) {
        // Each case starts from an empty folder, otherwise a property list left by the case before
        // could be read in its place.
        std::filesystem::remove_all(preferences);
        std::filesystem::create_directories(preferences);
        testCase.store();
        // The logger is shared by all cases, and the comparison below expects exactly one entry.
        logger.logs.clear();
        EXPECT_TRUE(savedVersionSources(testCase.bundle).empty()) << testCase.label;
        EXPECT_EQ(logger.logs, std::vector<Log>{unreadableDefaults}) << testCase.label;
    }
}

TEST_F(VersionSourceControllerTest, WarnsWhenThereIsNoPreferencesFolder) {
    // A valid record is stored, so the missing folder argument is the only reason for the warning.
    saveRecords({{"V1", bookmarkRecord(file(documents / "A.sketch"))}});
    EXPECT_TRUE(VersionSourceController::savedVersionSources(bundleIdentifier, logger, std::nullopt, trash).empty());
    EXPECT_EQ(logger.logs, std::vector<Log>{unreadableDefaults});
}

TEST_F(VersionSourceControllerTest, ListsNothingWithoutAWarningWhenNoSourceIsSaved) {
    // An empty dictionary is a readable answer, unlike the absent key in the test above, which
    // does warn.
    save(Plist::dictionary({}));
    EXPECT_TRUE(savedVersionSources().empty());
    EXPECT_TRUE(logger.logs.empty());
}

TEST_F(VersionSourceControllerTest, ListsEachResolvedSourceAsAPlainPathInStoredOrder) {
    auto third = file(documents / "Third version.sketch");
    auto first = file(documents / "Entwürfe" / "First.sketch");
    auto second = file(root / "Second.sketch");
    for (auto format : {PlistFormat::xml, PlistFormat::binary}) {
        // The order V3, V1, V2 is sorted neither upwards nor downwards, so sorting by identifier
        // would fail here. The space and the umlaut in the paths would reveal percent-encoding.
        saveRecords({{"V3", bookmarkRecord(third)}, {"V1", bookmarkRecord(first)}, {"V2", bookmarkRecord(second)}},
                    format);
        EXPECT_EQ(savedVersionSources(),
                  (std::vector<VersionSource>{{"V3", third.string()}, {"V1", first.string()}, {"V2", second.string()}}))
            << fixture::formatName(format);
    }
    EXPECT_TRUE(logger.logs.empty());
}

TEST_F(VersionSourceControllerTest, LeavesOutRecordsWithoutBookmarkDataSilently) {
    auto kept = file(documents / "Kept.sketch");
    // These records are dictionaries, so they are skipped one by one. The first holds the same
    // bookmark content as text, which shows that the type of the value decides.
    saveRecords({
        {"text", Plist::dictionary({{"Bookmark", Plist::text(fixture::bookmarkData(kept))}})},
        {"number", Plist::dictionary({{"Bookmark", Plist::integer(7)}})},
        {"missing", Plist::dictionary({{"Path", Plist::text(kept.string())}})},
        {"kept", bookmarkRecord(kept)},
    });
    EXPECT_EQ(savedVersionSources(), (std::vector<VersionSource>{{"kept", kept.string()}}));
    EXPECT_TRUE(logger.logs.empty());
}

TEST_F(VersionSourceControllerTest, ReportsEachBookmarkThatCannotBeResolvedAndListsTheOthers) {
    auto before = file(documents / "Before.sketch");
    auto after = file(documents / "After.sketch");
    // The failing records sit between two good ones to show that reading goes on after an error;
    // the errors are expected in stored order.
    saveRecords({
        {"before", bookmarkRecord(before)},
        {"deleted", bookmarkRecord(documents / "Deleted.sketch")},
        {"garbled", Plist::dictionary({{"Bookmark", Plist::data("book but not a bookmark")}})},
        {"after", bookmarkRecord(after)},
    });

    EXPECT_EQ(savedVersionSources(),
              (std::vector<VersionSource>{{"before", before.string()}, {"after", after.string()}}));
    EXPECT_EQ(logger.logs,
              (std::vector<Log>{
                  {Log::Kind::error,
                   "Resolving version source bookmark failed with error: The file \u201CDeleted.sketch\u201D "
                   "couldn\u2019t be opened because there is no such file.",
                   ""},
                  {Log::Kind::error,
                   "Resolving version source bookmark failed with error: The file couldn\u2019t be opened because it "
                   "isn\u2019t in the correct format.",
                   ""},
              }));
}

TEST_F(VersionSourceControllerTest, LeavesOutItemsInTheTrashSilently) {
    auto outside = file(documents / "Outside.sketch");
    // This link lies in the trash but its target does not, while the next one lies outside and
    // leads in. Records through either are left out, so neither the written path nor the final
    // target is enough on its own.
    std::filesystem::create_symlink(outside, trash / "Link to outside.sketch");
    std::filesystem::create_directory_symlink(trash, root / "Shortcut to trash");
    file(trash / "Nested" / "Deep.sketch");
    // The first entry creates Trashed.sketch, which "through a link" reaches by another path; a
    // braced list is evaluated from left to right, so the file exists by then.
    saveRecords({
        {"trashed", bookmarkRecord(file(trash / "Trashed.sketch"))},
        {"nested", bookmarkRecord(trash / "Nested" / "Deep.sketch")},
        {"folder in trash", bookmarkRecord(trash / "Nested")},
        {"link in trash", bookmarkRecord(trash / "Link to outside.sketch")},
        {"through a link", bookmarkRecord(root / "Shortcut to trash" / "Trashed.sketch")},
        {"outside", bookmarkRecord(outside)},
    });
    EXPECT_EQ(savedVersionSources(), (std::vector<VersionSource>{{"outside", outside.string()}}));
    EXPECT_TRUE(logger.logs.empty());
}

TEST_F(VersionSourceControllerTest, KeepsTheTrashItselfAndItsNeighbours) {
    // The name "files-old" begins with "files", so comparing paths as mere text prefixes would
    // wrongly count this file as trashed.
    auto neighbour = file(trash.parent_path() / "files-old" / "Neighbour.sketch");
    auto information = file(trash.parent_path() / "info" / "Trashed.sketch.trashinfo");
    // Only what lies below the trash folder is left out, so the folder itself stays listed.
    saveRecords({
        {"trash", bookmarkRecord(trash)},
        {"neighbour", bookmarkRecord(neighbour)},
        {"information", bookmarkRecord(information)},
    });
    EXPECT_EQ(savedVersionSources(), (std::vector<VersionSource>{{"trash", trash.string()},
                                                                 {"neighbour", neighbour.string()},
                                                                 {"information", information.string()}}));
    EXPECT_TRUE(logger.logs.empty());
}
