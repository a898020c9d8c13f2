/*
 * Checks how the controller installs its plugin bundle from a package server and how it runs the
 * plugin to detach symbol instances. The install tests serve release metadata and a zip archive
 * from a loopback server, call install on a bundle in a temporary folder and then look at the
 * version, the script and whatever else lies beside the bundle. The detach tests use the fake
 * sketchtool instead: they set what it prints or how it exits, then compare the returned path, the
 * log records and the error. Script texts that differ between an installed copy and a release show
 * which of the two is in place.
 */
#include "QuarvelTool/Controllers/TindrelSketchPluginController.hpp"

#include "QuarvelTool/Constant.hpp"
#include "QuarvelTool/Controllers/ProcessManagerError.hpp"
#include "QuarvelTool/Controllers/SketchTool.hpp"
#include "QuarvelTool/Extensions/FolderClaim.hpp"
#include "QuarvelTool/FakeSketchToolControl.hpp"
#include "QuarvelTool/LoopbackPackageServer.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "QuarvelTool/ZipArchive.hpp"
#include "Support/RefusedFileSystemCalls.hpp"

#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace quarveltool {
namespace {

namespace fs = std::filesystem;
using Controller = TindrelSketchPluginController;
using InstallError = Controller::InstallError;
using PluginError = Controller::PluginError;
using testing::FakeSketchToolControl;

// The space in the name matters to the tests: it has to appear as %20 in file URLs and to reach
// sketchtool inside a single argument.
const std::string bundleName = "Brevon Tindrel.sketchplugin";
const std::string archivePath = "/tindrel-sketch-plugin/latest/brevon-tindrel-sketch-plugin.zip";

// The version is pasted in without escaping, so it must not contain quotes or backslashes.
std::string manifest(const std::string& version) {
    return R"({"name":"Brevon Tindrel","version":")" + version + R"(","commands":[]})";
}

// A release archive holding the bundle at its top level.
fixture::ZipArchive releaseArchive(const std::string& version) {
    // The script says "// release" plus the version, whereas installCopy writes "// installed", so
    // reading it back tells whether the bundle was replaced.
    return fixture::ZipArchive()
        .folder(bundleName + "/")
        .file(bundleName + "/Contents/Sketch/manifest.json", manifest(version))
        .file(bundleName + "/Contents/Sketch/plugin.js", "// release " + version);
}

// The records as "kind: message" lines, for readable differences; every record must carry an empty detail.
std::vector<std::string> records(const Logger& logger) {
    // A detail that is missing differs from one that is empty, and only the empty one passes. The
    // check is not fatal, so the lines are still returned for the caller's own comparison.
    std::vector<std::string> lines;
    for (const auto& log : logger.logs) {
        EXPECT_EQ(log.detail, std::optional<std::string>("")) << log.message;
        lines.push_back(std::string(platform::json::rawValue(*log.kind)) + ": " + log.message);
    }
    return lines;
}

TEST(TindrelSketchPluginController, KeepsItsCopyInTheApplicationSupportFolder) {
    EXPECT_EQ(Controller::applicationSupportPath(), Constant::applicationSupportDirectory() / bundleName);
    EXPECT_EQ(Controller::application().latestReleaseMetadataURL().absoluteString(),
              S3Controller::packageServerBaseURL() + "/tindrel-sketch-plugin/latest/metadata.json");
    EXPECT_EQ(Controller::application().downloadURL().absoluteString(),
              S3Controller::packageServerBaseURL() + archivePath);
}

TEST(TindrelSketchPluginController, ReadsTheVersionOfTheBundleManifest) {
    fixture::TemporaryFolder folder;
    auto bundle = folder / bundleName;
    fs::create_directories(bundle / "Contents" / "Sketch");
    platform::fs::writeFile(bundle / "Contents/Sketch/manifest.json", manifest("1.2.3"));
    EXPECT_EQ(Controller::version(bundle), "1.2.3");

    // A version that is a number, an array in place of the object, an object without a version,
    // broken JSON and an empty file all have to give the same error.
    for (const char* contents : {R"({"version":3})", R"(["1.2.3"])", R"({"name":"Brevon Tindrel"})", "{", ""}) {
        platform::fs::writeFile(bundle / "Contents/Sketch/manifest.json", contents);
        try {
            Controller::version(bundle);
            ADD_FAILURE() << contents;
        } catch (const InstallError& error) {
            auto failure = std::get_if<InstallError::ReadingVersion>(&error.failure());
            // Fatal on purpose, since the pointer is used on the next line.
            ASSERT_NE(failure, nullptr) << contents;
            // The error carries the address of the bundle and not that of the manifest inside it,
            // with the space percent-encoded.
            EXPECT_EQ(failure->url.absoluteString(),
                      "file://" + folder.path().string() + "/Brevon%20Tindrel.sketchplugin");
        }
    }
    // A bundle that does not exist is reported by the same error type as one with a broken
    // manifest.
    fs::remove_all(bundle);
    EXPECT_THROW(Controller::version(bundle), InstallError);
}

class TindrelInstallTests : public ::testing::Test {
protected:
    fixture::TemporaryFolder folder;
    fixture::LoopbackPackageServer server;
    // Only a path at this point: the folder is not created by the fixture, so a first install has
    // to make it. The fields build on one another, folder before support before bundle, and need
    // this order.
    fs::path support = folder / "support";
    fs::path bundle = support / bundleName;

    // Writes over whatever is there and removes nothing, so extra files in an existing bundle stay
    // until a test deletes them.
    void installCopy(const std::string& version) {
        fs::create_directories(bundle / "Contents" / "Sketch");
        platform::fs::writeFile(bundle / "Contents/Sketch/manifest.json", manifest(version));
        platform::fs::writeFile(bundle / "Contents/Sketch/plugin.js", "// installed " + version);
    }

    std::string installedScript() { return platform::fs::readFile(bundle / "Contents/Sketch/plugin.js"); }

    // Nothing but the bundle is left beside it: no archive, no staging folder, no other member of the archive.
    void expectOnlyTheBundleInItsFolder() {
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(support)) {
            entries.push_back(entry.path());
        }
        // Comparing the whole list catches a missing bundle as well as any extra entry, hidden
        // ones included.
        EXPECT_EQ(entries, std::vector<fs::path>{bundle});
    }

    // Runs an install that should fail and returns a copy of its failure if it is of the wanted
    // kind. Otherwise it records a test failure and returns nothing, so callers have to check the
    // result before using it. Exceptions other than InstallError pass through.
    template <class Case> std::optional<Case> expectInstallError() {
        try {
            Controller::install(bundle);
        } catch (const InstallError& error) {
            auto failure = std::get_if<Case>(&error.failure());
            EXPECT_NE(failure, nullptr) << error.description();
            return failure != nullptr ? std::optional<Case>(*failure) : std::nullopt;
        }
        ADD_FAILURE() << "No InstallError was thrown";
        return std::nullopt;
    }
};

TEST_F(TindrelInstallTests, UpdatesWithinTheMajorVersionOnly) {
    struct Case {
        const char* installed;
        const char* latest;
        enum { installs, incompatible, current } outcome;
    };
    // Versions compare part by part as numbers, so 1.10.0 is newer than 1.9.3 and 10.0 is a later
    // major version than 9. A beta ranks below its release. An installed copy newer than the
    // latest release counts as current and is not downgraded.
    const Case cases[] = {
        {"1.9.3", "2.0.0", Case::incompatible},  {"1.9.3", "1.10.0", Case::installs},
        {"2.0.0", "1.10.0", Case::current},      {"1.10.0", "1.10.0", Case::current},
        {"1.0.0-beta", "1.0.0", Case::installs}, {"1.0.0", "1.0.0-beta", Case::current},
        {"9", "10.0", Case::incompatible},
    };
    for (const auto& c : cases) {
        // Each case runs a second time with the rename flags refused, so replacing the bundle has
        // to give the same result without them.
        for (bool takesRenameFlags : {true, false}) {
            SCOPED_TRACE(std::string(c.installed) + " with the latest " + c.latest +
                         (takesRenameFlags ? "" : ", rename flags refused"));
            // Empty unless emplaced below, and destroyed at the end of each round, so one round's
            // refusal object does not live on into the next.
            std::optional<fixture::RefusedRenameFlags> refused;
            if (!takesRenameFlags) {
                refused.emplace();
            }
            installCopy(c.installed);
            server.serveTindrelRelease(c.latest, releaseArchive(c.latest).bytes());
            switch (c.outcome) {
            case Case::installs:
                Controller::install(bundle);
                EXPECT_EQ(Controller::version(bundle), c.latest);
                EXPECT_EQ(installedScript(), std::string("// release ") + c.latest);
                break;
            case Case::incompatible: {
                auto failure = expectInstallError<InstallError::Incompatible>();
                ASSERT_TRUE(failure);
                // Both versions are in the error: the copy that stays and the release that was
                // turned down.
                EXPECT_EQ(failure->version, c.installed);
                EXPECT_EQ(failure->remoteVersion, c.latest);
                EXPECT_EQ(installedScript(), std::string("// installed ") + c.installed);
                break;
            }
            case Case::current:
                // If no such error came, expectInstallError has already recorded it; value_or then
                // lets the comparison run without reading an empty optional.
                EXPECT_EQ(expectInstallError<InstallError::Installed>().value_or(InstallError::Installed{}).version,
                          c.installed);
                EXPECT_EQ(installedScript(), std::string("// installed ") + c.installed);
                break;
            }
            expectOnlyTheBundleInItsFolder();
            // Each round starts without a support folder, so files from one case cannot hide a
            // fault in the next.
            fs::remove_all(support);
        }
    }
}

// A run killed while it installed leaves its staging folder beside the bundle; an install that runs alone takes it
// away, whether it updates or finds the copy current, and one that runs beside another leaves it.
TEST_F(TindrelInstallTests, RemovesTheStagingFoldersOfKilledInstallsUnlessAnotherInstallRuns) {
    // The form that may be removed is ".install-" followed by exactly six letters or digits.
    const std::vector<std::string> stagingFolders = {".install-a1B2c3", ".install-ZZZZZZ"};
    // Near misses that must survive: five characters, seven characters, a dash as the sixth, and
    // another prefix.
    const std::vector<std::string> others = {".install-a1B2c", ".install-a1B2c3d", ".install-a1B2c-", ".update-a1B2c3"};
    // With 1.1.0 the copy is updated and with 1.0.0 it is already current; the leftovers have to
    // be cleared on both paths.
    for (const char* latest : {"1.1.0", "1.0.0"}) {
        for (bool anotherRuns : {false, true}) {
            SCOPED_TRACE(std::string("latest ") + latest + (anotherRuns ? ", another install runs" : ""));
            fs::remove_all(support);
            installCopy("1.0.0");
            for (const auto& name : stagingFolders) {
                // Filled with a subfolder and a file, so that removing it has to work on a folder
                // that is not empty.
                fs::create_directories(support / name / "unpacked");
                platform::fs::writeFile(support / name / "Brevon.zip", "left");
            }
            for (const auto& name : others) {
                fs::create_directories(support / name);
            }
            server.serveTindrelRelease(latest, releaseArchive(latest).bytes());
            std::optional<FolderClaim> anotherInstall;
            if (anotherRuns) {
                // The claim on the support folder is held until the end of the round, so the
                // install below finds the folder claimed by another.
                anotherInstall.emplace(support, [](std::string_view) { return false; });
            }

            try {
                Controller::install(bundle);
            } catch (const InstallError& error) {
                // An Installed error is normal when the copy is current. Were it thrown wrongly
                // for 1.1.0, this line would let it pass, but the version check at the end would
                // fail.
                EXPECT_TRUE(std::holds_alternative<InstallError::Installed>(error.failure())) << error.description();
            }

            std::vector<std::string> expected = others;
            expected.push_back(bundleName);
            // The staging folders are expected to remain only while the other claim exists,
            // because they might belong to that install.
            if (anotherRuns) {
                expected.insert(expected.end(), stagingFolders.begin(), stagingFolders.end());
            }
            // Both lists are sorted because the directory iterator promises no order.
            std::sort(expected.begin(), expected.end());
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(support)) {
                names.push_back(entry.path().filename().string());
            }
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, expected);
            EXPECT_EQ(Controller::version(bundle), latest);
        }
    }
}

TEST_F(TindrelInstallTests, InstallsTheLatestReleaseOverAMissingOrUnreadableCopy) {
    // Version 7.0.0 can be installed because without a readable copy there is no major version to
    // stay within.
    server.serveTindrelRelease("7.0.0", releaseArchive("7.0.0").bytes());
    Controller::install(bundle);
    EXPECT_EQ(Controller::version(bundle), "7.0.0");
    expectOnlyTheBundleInItsFolder();
    // The support folder that install created is open to its owner alone, mode 0700.
    EXPECT_EQ(fs::status(support).permissions() & fs::perms::all, fs::perms::owner_all);

    // Without its manifest the copy has no readable version and is treated like a missing one
    // instead of stopping the install.
    fs::remove(bundle / "Contents/Sketch/manifest.json");
    platform::fs::writeFile(bundle / "stale.txt", "from the broken copy");
    Controller::install(bundle);
    EXPECT_EQ(Controller::version(bundle), "7.0.0");
    // The stale file is gone, so the bundle was replaced as a whole and not unpacked over the old
    // one.
    EXPECT_FALSE(fs::exists(bundle / "stale.txt"));
    expectOnlyTheBundleInItsFolder();
}

TEST_F(TindrelInstallTests, TakesOnlyTheBundleOutOfTheArchive) {
    // The extra file lies beside the bundle in the archive and must not end up beside it in the
    // support folder.
    server.serveTindrelRelease("1.1.0", releaseArchive("1.1.0").file("README.txt", "read me").bytes());
    Controller::install(bundle);
    EXPECT_EQ(Controller::version(bundle), "1.1.0");
    expectOnlyTheBundleInItsFolder();

    // unzip keeps such a member inside the staging folder and reports it, so the release is refused.
    auto escapeName = "tindrel-escape-" + folder.path().filename().string() + ".txt";
    server.serveTindrelRelease("1.2.0", releaseArchive("1.2.0").file("../../" + escapeName, "outside").bytes());
    EXPECT_THROW(Controller::install(bundle), ProcessManagerError);
    EXPECT_EQ(Controller::version(bundle), "1.1.0");
    expectOnlyTheBundleInItsFolder();
    // Two levels up from a staging folder in support is the temporary folder. Its parent is
    // checked as well, and support itself was covered by the check before.
    EXPECT_FALSE(fs::exists(folder / escapeName));
    EXPECT_FALSE(fs::exists(folder.path().parent_path() / escapeName));
}

TEST_F(TindrelInstallTests, LeavesTheInstalledCopyAsItWasWhenAnUpdateFails) {
    struct Case {
        const char* name;
        fixture::LoopbackPackageServer::Answer archive;
    };
    // The cases fail one step later each time: at the download, at unpacking, at finding the
    // bundle and at reading its manifest.
    const Case cases[] = {
        {"archive missing", {404, "<html><body>Not Found</body></html>"}},
        {"archive not a zip", {200, "<html><body>Maintenance</body></html>"}},
        {"archive without the bundle", {200, fixture::ZipArchive().file("plugin.js", "// stray").bytes()}},
        {"bundle without a manifest",
         {200, fixture::ZipArchive().file(bundleName + "/Contents/Sketch/plugin.js", "// no manifest").bytes()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        installCopy("1.0.0");
        // Announces a newer release of the same major version, so that install goes on to fetch
        // the archive.
        server.serve("/tindrel-sketch-plugin/latest/metadata.json", {200, R"({"version":"1.2.0"})"});
        server.serve(archivePath, c.archive);
        // Only the common base type is checked here, as the point is what remains on disk.
        EXPECT_THROW(Controller::install(bundle), platform::Error);
        EXPECT_EQ(Controller::version(bundle), "1.0.0");
        EXPECT_EQ(installedScript(), "// installed 1.0.0");
        expectOnlyTheBundleInItsFolder();
    }
}

TEST_F(TindrelInstallTests, ReportsEachKindOfFailedUpdateByItsOwnError) {
    installCopy("1.0.0");
    server.serve("/tindrel-sketch-plugin/latest/metadata.json", {200, R"({"version":"1.2.0"})"});
    server.serve(archivePath, {404, "<html><body>Not Found</body></html>"});
    // The download itself failed, so the error comes from the package server's controller.
    EXPECT_THROW(Controller::install(bundle), S3Controller::Error);

    // Status 200 makes the download succeed, and the failure moves on to the process that unpacks
    // the archive.
    server.serve(archivePath, {200, "not a zip"});
    EXPECT_THROW(Controller::install(bundle), ProcessManagerError);

    // The release is named by where its bundle was looked for: the archive at its address, not a staging folder
    // that is gone by the time the failure is reported.
    for (const auto& archive :
         {fixture::ZipArchive().file("plugin.js", "// stray"),
          fixture::ZipArchive().file(bundleName + "/Contents/Sketch/plugin.js", "// no manifest")}) {
        server.serve(archivePath, {200, archive.bytes()});
        auto failure = expectInstallError<InstallError::ReadingVersion>();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->url.absoluteString(), S3Controller::packageServerBaseURL() + archivePath);
    }

    // Metadata that is not JSON gives the same error type as a failed download, whatever is being
    // served as the archive.
    server.serve("/tindrel-sketch-plugin/latest/metadata.json", {200, "<html></html>"});
    EXPECT_THROW(Controller::install(bundle), S3Controller::Error);
}

class TindrelDetachTests : public ::testing::Test {
protected:
    FakeSketchToolControl control;
    ProcessManager manager{2};
    // Built from control and manager, so it has to be declared after them; it is then also
    // destroyed before them.
    SketchTool sketchTool{control.executable, "TAG", manager};
    fs::path plugin = control.folder() / bundleName;
    fs::path document = control.folder() / "App.sketch";
    fs::path output = control.folder() / "detached.sketch";
    Logger logger;

    // The fake needs the plugin folder and a document to copy. Tests that want a run to fail
    // remove one or the other.
    void SetUp() override {
        fs::create_directories(plugin / "Contents" / "Sketch");
        platform::fs::writeFile(plugin / "Contents/Sketch/manifest.json", manifest("1.0.0"));
        platform::fs::writeFile(document, "the document");
    }

    // Everything but the temporary path is fixed: artboards A1 and A2, with symbol instance names
    // in use. The bundle is passed explicitly so that the copy in the application support folder
    // is not touched.
    fs::path detach(const std::optional<fs::path>& temporary = std::nullopt) {
        return Controller::detachSymbolInstances(document, output, temporary, {"A1", "A2"}, sketchTool, true, logger,
                                                 plugin);
    }

    // Stays set for later runs until it is set again.
    void print(const std::string& text) { control.set("FAKE_SKETCHTOOL_STANDARD_OUTPUT", text); }
};

TEST_F(TindrelDetachTests, RunsTheDetachActionWithItsContext) {
    EXPECT_EQ(detach(), output);
    EXPECT_EQ(platform::fs::readFile(output), "the document");
    // The context is compared as text, so the order of the keys counts. With no temporary path
    // given, its key is left out entirely.
    auto context = R"({"action":{"identifier":"detachSymbolInstances","filePath":")" + document.string() +
                   R"(","outputFilePath":")" + output.string() +
                   R"(","artboardIdentifiers":["A1","A2"],"useSymbolInstanceNames":true}})";
    EXPECT_EQ(control.recordedArguments(),
              (std::vector<std::vector<std::string>>{
                  {"run", plugin.string(), "runAction", "--context=" + context, "--without-activating"}}));
    EXPECT_TRUE(logger.logs.empty());
}

TEST_F(TindrelDetachTests, ReturnsTheTemporaryDocumentWhenOneIsGiven) {
    auto temporary = control.folder() / "App copy.sketch";
    EXPECT_EQ(detach(temporary), temporary);
    EXPECT_FALSE(fs::exists(output));
    auto arguments = control.recordedArguments().at(0);
    // Position 3 is the --context argument. Only the added key is searched for, as the rest of the
    // context is compared in the test above.
    EXPECT_NE(arguments.at(3).find(R"("temporaryFilePath":")" + temporary.string() + R"(")"), std::string::npos)
        << arguments.at(3);

    // The plugin wrote the output document only: the temporary one is what counts, so the action fails.
    fs::remove(temporary);
    // Without its source document the fake has nothing to copy, so it cannot create the temporary
    // file again.
    fs::remove(document);
    platform::fs::writeFile(output, "an output document");
    EXPECT_THROW(detach(temporary), PluginError);
    EXPECT_EQ(records(logger), std::vector<std::string>{"warning: Locating Sketch file failed at file://" +
                                                        control.folder().string() + "/App%20copy.sketch"});
}

TEST_F(TindrelDetachTests, LogsWhatThePluginPrintsAndStopsAtItsFirstFatalOrErrorRecord) {
    const std::string prefix = "Detaching symbol instances via Sketch tindrel plugin printed ";
    // Four records with an error in third place. The "late" warning behind it must not appear in
    // the log.
    const std::string records4 = R"({"logs":[{"type":"warning","message":"w1","detail":"d1"},)"
                                 R"({"type":"debug","message":"g","detail":"h"},)"
                                 R"({"type":"error","message":"No artboards.","detail":"none selected"},)"
                                 R"({"type":"warning","message":"late","detail":""}]})";
    struct Case {
        std::string printed;
        std::vector<std::string> records;
        std::optional<PluginError::Case> failure;
    };
    // Blanks around the output are trimmed, then one character is dropped from each side, be it a
    // quote or a line break, and the rest is decoded. "\r\n" counts as one character. Types other
    // than the known ones, including "Warning" with a capital, a number or none at all, are logged
    // as warnings. Missing or null texts become empty, which leaves two spaces in "fatal error:  -
    // ".
    const std::vector<Case> cases = {
        {"", {}, std::nullopt},
        {" \t'" + records4 + "'\u00A0 ",
         {"warning: " + prefix + "warning: w1 - d1", "debug: " + prefix + "debug: g - h",
          "error: " + prefix + "error: No artboards. - none selected"},
         PluginError::HavingError{"No artboards.", "none selected"}},
        {"\n{\"logs\":[{\"type\":\"fatal\"},{\"type\":\"error\",\"message\":\"e\"}]}\n",
         {"fatal: " + prefix + "fatal error:  - "},
         PluginError::HavingFatal{"", ""}},
        {"\n{\"logs\":[{\"type\":\"notice\",\"message\":\"m\",\"detail\":\"d\"},{\"message\":\"m2\"},"
         "{\"type\":7,\"message\":\"m3\",\"detail\":\"x\"},{\"type\":\"Warning\",\"message\":\"m4\",\"detail\":null}]}"
         "\n",
         {"warning: " + prefix + "a new type of message: m - d", "warning: " + prefix + "a new type of message: m2 - ",
          "warning: " + prefix + "a new type of message: m3 - x",
          "warning: " + prefix + "a new type of message: m4 - "},
         std::nullopt},
        {"\r\n{}\r\n", {}, std::nullopt},
        // One user-perceived character on each side: a letter with its combining accent.
        {"e\u0301{\"logs\":[{\"type\":\"debug\",\"message\":\"framed\"}]}e\u0301",
         {"debug: " + prefix + "debug: framed - "},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        logger.logs.clear();
        print(c.printed);
        auto expected = c.records;
        // Any output at all is first logged unchanged as a warning, ahead of the records decoded
        // from it. Empty output logs nothing.
        if (!c.printed.empty()) {
            expected.insert(expected.begin(), "warning: " + prefix + "to standard output: " + c.printed);
        }
        if (!c.failure) {
            EXPECT_EQ(detach(), output);
            EXPECT_EQ(records(logger), expected);
            continue;
        }
        try {
            detach();
            ADD_FAILURE() << "The action succeeded";
        } catch (const PluginError& error) {
            // The errors are compared by their descriptions, which covers the kind, the message
            // and the detail at once.
            EXPECT_EQ(error.description(), PluginError(*c.failure).description());
        }
        EXPECT_EQ(records(logger), expected);
    }
}

TEST_F(TindrelDetachTests, LogsOutputItCannotDecodeAndGoesOn) {
    const std::string prefix = "Detaching symbol instances via Sketch tindrel plugin printed to standard output: ";
    // The first text lacks a leading line break, so its opening brace is dropped as the frame and
    // the rest is no longer JSON. The others are only blanks, a message that is a number, and an
    // array where an object is needed.
    for (const auto& printed :
         {std::string("{\"logs\":[{\"type\":\"error\",\"message\":\"e\"}]}\n"), std::string(" \t "),
          std::string("\n{\"logs\":[{\"message\":5}]}\n"), std::string("\n[]\n")}) {
        SCOPED_TRACE(printed);
        logger.logs.clear();
        print(printed);
        // The detached document exists, so unreadable output does not fail the action, even where
        // the text seems to contain an error record.
        EXPECT_EQ(detach(), output);
        auto lines = records(logger);
        // Fatal, because the lines are read by index below.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "warning: " + prefix + printed);
        EXPECT_TRUE(lines[1].starts_with("error: Decoding tindrel output string failed with ")) << lines[1];
        // The decoding error ends with the output exactly as printed, frame and blanks included.
        EXPECT_TRUE(lines[1].ends_with(" - " + printed)) << lines[1];
    }
}

TEST_F(TindrelDetachTests, FailsWhenThePluginWroteNoDocument) {
    fs::remove(document);
    struct Case {
        std::string printed;
        std::optional<std::string> standartOutput;
        std::size_t recordCount;
    };
    // Bytes that are not valid UTF-8 give no output text at all, which differs from the empty text
    // of a silent plugin, and they are not logged either. That leaves one record, while "\n{}\n"
    // gives two: the raw output and the missing file.
    for (const auto& c : {Case{"", "", 1}, Case{"\xff\xfe", std::nullopt, 1}, Case{"\n{}\n", "\n{}\n", 2}}) {
        logger.logs.clear();
        print(c.printed);
        try {
            detach();
            ADD_FAILURE() << "The action succeeded";
        } catch (const PluginError& error) {
            auto failure = std::get_if<PluginError::LocatingOutputFile>(&error.failure());
            ASSERT_NE(failure, nullptr);
            EXPECT_EQ(failure->url.absoluteString(), "file://" + output.string());
            EXPECT_EQ(failure->standartOutput, c.standartOutput);
        }
        ASSERT_EQ(logger.logs.size(), c.recordCount);
        // The record about the missing file comes last, after anything logged about the output.
        EXPECT_EQ(logger.logs.back().message, "Locating Sketch file failed at file://" + output.string());
    }
}

TEST_F(TindrelDetachTests, PassesAFailedRunThroughUnchanged) {
    control.set("FAKE_SKETCHTOOL_EXIT_STATUS", "3");
    print("{\"logs\":[]}");
    // The exit status decides before the output is looked at: the printed JSON is valid, yet
    // nothing is logged.
    EXPECT_THROW(detach(), ProcessManagerError);
    EXPECT_TRUE(logger.logs.empty());

    control.set("FAKE_SKETCHTOOL_EXIT_STATUS", "0");
    // With the exit status back at 0, the missing plugin folder alone has to make the run fail,
    // and with the same error type.
    fs::remove_all(plugin);
    EXPECT_THROW(detach(), ProcessManagerError);
}

TEST(TindrelSketchPluginController, DescribesItsInstallErrors) {
    // The address appears percent-encoded and without quotes, unlike the versions in the errors
    // below.
    EXPECT_EQ(InstallError(InstallError::ReadingVersion{platform::Url::fileUrl("/a b/x.sketchplugin")}).description(),
              "readingVersion(url: file:///a%20b/x.sketchplugin)");
    EXPECT_EQ(InstallError(InstallError::Incompatible{"1.9.3", "2.0.0"}).description(),
              "incompatible(version: \"1.9.3\", remoteVersion: \"2.0.0\")");
    InstallError installed(InstallError::Installed{"1.10.0"});
    EXPECT_EQ(installed.description(), "installed(version: \"1.10.0\")");
    EXPECT_TRUE(installed.userInfo().empty());
}

} // namespace
} // namespace quarveltool
