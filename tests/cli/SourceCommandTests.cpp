/*
 * Runs the tool's source command on preferences written for each test and compares what it prints
 * byte for byte. The fixture points the environment at folders under a temporary root, save()
 * writes bookmark records into a property list there, and runTool starts the tool as a child with
 * that environment. The expected output is a single JSON line, so the order of the sources, the
 * escaping and the closing newline all count.
 */
#include "cli/ToolRun.hpp"

#include "Support/BookmarkFixture.hpp"
#include "Support/PropertyListFixture.hpp"
#include "QuarvelTool/ScopedEnvironment.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>

using cli::runTool;
using fixture::Plist;
using fixture::PlistFormat;

namespace {

constexpr const char* bundleIdentifier = "com.example.versions";

// The whole output of a run that finds no sources: still a success, with a warning in its logs. A
// refused identifier has to give this same line as an identifier with nothing stored.
const std::string noSourcesLine = R"({"success":true,"body":{"sourceFiles":[]},"logs":[{"type":"warning","message":)"
                                  R"("Parsing source files from user defaults failed.","detail":""}]})"
                                  "\n";

// The tool runs with a home, a data folder and a preferences folder of the test's own.
class SourceCommandTest : public testing::Test {
protected:
    SourceCommandTest() {
        environment.set("HOME", home.string());
        environment.set("XDG_DATA_HOME", data.string());
        environment.set("QUARVELTOOL_PREFERENCES_DIR", preferences.string());
        // The data folder needs no entry of its own, since it is made as a parent of the trash.
        for (const auto& folder : {home, trash, preferences, documents}) {
            std::filesystem::create_directories(folder);
        }
    }

    static std::filesystem::path file(const std::filesystem::path& path) {
        // The temporary stream is closed at the end of this statement, so the content is written
        // before the path is handed on. The parent folder must already exist.
        std::ofstream(path) << "zip";
        return path;
    }

    static Plist bookmarkRecord(const std::filesystem::path& path) {
        return Plist::dictionary({{"Bookmark", Plist::data(fixture::bookmarkData(path))}});
    }

    static void save(const std::filesystem::path& folder, const std::vector<std::pair<std::string, Plist>>& records) {
        auto sources = Plist::dictionary({});
        for (const auto& [versionIdentifier, record] : records) {
            sources = sources.with(versionIdentifier, record);
        }
        Plist::dictionary({{"VersionSources", sources}})
            .write(folder / (std::string(bundleIdentifier) + ".plist"), PlistFormat::binary);
    }

    static void expectLine(const cli::ToolRun& run, const std::string& line) {
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.standardOutput, line);
        EXPECT_EQ(run.standardError, "");
    }

    // Members are initialised in this order, each path from the ones above it. The environment
    // comes last, so it is destroyed before the temporary folder is.
    fixture::TemporaryFolder root;
    std::filesystem::path home = root / "home";
    std::filesystem::path data = root / "data";
    std::filesystem::path trash = data / "Trash" / "files";
    std::filesystem::path preferences = root / "preferences";
    std::filesystem::path documents = root / "Documents";
    fixture::ScopedEnvironment environment;
};

} // namespace

TEST_F(SourceCommandTest, WarnsInASuccessfulEnvelopeWhenNoSourcesAreStored) {
    expectLine(runTool({"source", bundleIdentifier}), noSourcesLine);
}

TEST_F(SourceCommandTest, ListsTheResolvableSourcesOutsideTheTrashAsPlainPaths) {
    auto first = file(documents / "First.sketch");
    auto last = file(documents / "Last \"quoted\".sketch");
    // Five records, of which two are to be listed. The one holding text instead of data and the
    // one in the trash drop out without a log entry, while the deleted file leaves an error in the
    // logs.
    save(preferences, {
                          {"V1", bookmarkRecord(first)},
                          {"text", Plist::dictionary({{"Bookmark", Plist::text("First.sketch")}})},
                          {"deleted", bookmarkRecord(documents / "Deleted.sketch")},
                          {"trashed", bookmarkRecord(file(trash / "Trashed.sketch"))},
                          {"V2", bookmarkRecord(last)},
                      });

    // The second path is put together from its folder and a raw literal, because its quotes must
    // appear with backslashes in the JSON; last.string() would give them bare.
    expectLine(runTool({"source", bundleIdentifier}),
               R"({"success":true,"body":{"sourceFiles":[)"
               R"({"versionIdentifier":"V1","url":")" +
                   first.string() + R"("},)" + R"({"versionIdentifier":"V2","url":")" + documents.string() +
                   R"(/Last \"quoted\".sketch"}]},)"
                   R"("logs":[{"type":"error","message":"Resolving version source bookmark failed with error: )"
                   "The file \u201CDeleted.sketch\u201D couldn\u2019t be opened because there is no such file."
                   R"(","detail":""}]})"
                   "\n");
}

TEST_F(SourceCommandTest, ReadsThePreferencesAndTheTrashUnderHomeByDefault) {
    // With both overrides gone, only HOME is left to lead the tool to its folders, so they are
    // made below it here.
    environment.set("QUARVELTOOL_PREFERENCES_DIR", std::nullopt);
    environment.set("XDG_DATA_HOME", std::nullopt);
    auto homePreferences = home / "Library" / "Preferences";
    auto homeTrash = home / ".local" / "share" / "Trash" / "files";
    std::filesystem::create_directories(homePreferences);
    std::filesystem::create_directories(homeTrash);
    auto kept = file(documents / "Kept.sketch");
    save(homePreferences,
         {{"trashed", bookmarkRecord(file(homeTrash / "Trashed.sketch"))}, {"kept", bookmarkRecord(kept)}});

    expectLine(runTool({"source", bundleIdentifier}),
               R"({"success":true,"body":{"sourceFiles":[{"versionIdentifier":"kept","url":")" + kept.string() +
                   R"("}]},"logs":[]})"
                   "\n");
}

TEST_F(SourceCommandTest, RefusesBundleIdentifiersThatLeaveThePreferencesFolder) {
    auto nested = preferences / "nested";
    std::filesystem::create_directories(nested);
    // Readable preferences are placed exactly where the first two identifiers would lead, in the
    // parent folder and in the nested one. A tool that followed them would list A.sketch; without
    // these files the test would pass for any tool.
    save(root.path(), {{"V1", bookmarkRecord(file(documents / "A.sketch"))}});
    save(nested, {{"V1", bookmarkRecord(file(documents / "A.sketch"))}});

    const std::vector<std::string> identifiers = {"../" + std::string(bundleIdentifier),
                                                  "nested/" + std::string(bundleIdentifier), "..", ".", ""};
    for (const auto& identifier : identifiers) {
        // Checked here rather than through expectLine, so that a failure names the identifier.
        auto run = runTool({"source", identifier});
        EXPECT_EQ(run.standardOutput, noSourcesLine) << identifier;
        EXPECT_EQ(run.exitStatus, 0) << identifier;
    }
}
