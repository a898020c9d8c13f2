/*
 * Installs small plugin bundles into a temporary plugin folder and checks the returned version,
 * the files left behind and the log. A bundle carries a manifest with its version and a marker
 * text, and the marker tells which copy ended up at the destination even when versions are equal.
 * Tests fill the target and offered bundles, call install and compare the folder's entries, among
 * which a forgotten side copy would show up. Some tests use up descriptors, refuse rename flags or
 * put an entry in the way of a move to reach failures in the middle of an install.
 */
#include "QuarvelTool/Controllers/SketchPluginController.hpp"

#include "QuarvelTool/Extensions/FolderClaim.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/DescriptorsUsedUp.hpp"
#include "Support/RefusedFileSystemCalls.hpp"

#include <gtest/gtest.h>

#include "Platform/FileSystem.hpp"
#include "Platform/OpenFileShortage.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <sys/stat.h>

using quarveltool::Log;
using quarveltool::Logger;
using quarveltool::SketchPluginController;
using Error = SketchPluginController::Error;

namespace {

// A plugin bundle with a manifest naming the version (none: no manifest) and a marker telling copies apart.
void makeBundle(const std::filesystem::path& bundle, const std::optional<std::string>& version,
                const std::string& marker) {
    // Nothing is cleared first: without a version, a manifest already in the bundle would stay.
    // Loops that reuse a bundle's path therefore remove it beforehand.
    std::filesystem::create_directories(bundle / "Contents" / "Sketch");
    if (version) {
        std::ofstream(bundle / "Contents" / "Sketch" / "manifest.json")
            << R"({"name":"Brevon","version":")" << *version << R"(","commands":[]})";
    }
    std::ofstream(bundle / "Contents" / "Sketch" / "marker.txt") << marker;
}

// A missing marker reads as an empty string, so a comparison with an expected marker fails without
// an exception.
std::string marker(const std::filesystem::path& bundle) {
    std::ifstream stream(bundle / "Contents" / "Sketch" / "marker.txt");
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Lists the top level only, sorted because a directory iterator promises no order. Names with a
// leading dot are included, which is how side copies are noticed.
std::vector<std::string> entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Joins the text without percent-encoding, which suits paths that need none.
std::string fileURL(const std::filesystem::path& path) {
    return "file://" + path.string();
}

// The paths are built from root and plugins in their initializers, so root must stay declared
// first and plugins before target. The constructor creates only the plugin folder, and each test
// adds its own bundles. A test may point offered elsewhere before it calls install, which reads it
// at that moment.
class SketchPluginControllerTest : public testing::Test {
protected:
    SketchPluginControllerTest() { std::filesystem::create_directories(plugins); }

    std::string install() { return SketchPluginController::install(offered, logger, plugins); }

    // The entry that ends a successful copy. It names the top-level target even when the earlier
    // copy was in a subfolder.
    Log copied() const { return {Log::Kind::debug, "Copied Sketch plugin to " + fileURL(target), ""}; }

    fixture::TemporaryFolder root;
    std::filesystem::path plugins = root / "Plugins";
    std::filesystem::path target = plugins / "Brevon.sketchplugin";
    std::filesystem::path offered = root / "Shipped" / "Brevon.sketchplugin";
    Logger logger;
};

} // namespace

TEST(SketchPluginController, LooksForPluginsInSketchsFolderUnderHome) {
    auto home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(SketchPluginController::sketchPluginsDirectory(),
              std::filesystem::path(home) / "Library/Application Support/com.bohemiancoding.sketch3/Plugins");
}

TEST_F(SketchPluginControllerTest, InstallsIntoAPluginFolderWithoutACopy) {
    makeBundle(offered, "1.2.0", "offered");
    EXPECT_EQ(install(), "1.2.0");
    EXPECT_EQ(marker(target), "offered");
    EXPECT_EQ(entries(plugins), std::vector<std::string>{"Brevon.sketchplugin"});
    EXPECT_EQ(logger.logs, std::vector<Log>{copied()});
    // An offered bundle outside the plugin folder is copied and not moved, so it is still complete
    // afterwards.
    EXPECT_EQ(marker(offered), "offered");
}

TEST_F(SketchPluginControllerTest, ReplacesTheInstalledCopyOnlyWithAStrictlyNewerBundle) {
    struct Case {
        std::optional<std::string> installed;
        std::string offered;
        std::string result;
        bool isReplaced;
    };
    // Versions are compared number by number: 1.10.0 stays in place of 1.9.0 and 10 replaces 2,
    // though text order would say the opposite in both cases. An equal version is not installed
    // again, and a copy without a manifest gives way even to 0.1.
    const std::vector<Case> cases = {
        {"1.2.0", "1.2.0", "1.2.0", false},  {"1.10.0", "1.9.0", "1.10.0", false},
        {"1.9.0", "1.10.0", "1.10.0", true}, {"2", "10", "10", true},
        {std::nullopt, "0.1", "0.1", true},
    };
    for (const auto& testCase : cases) {
        for (bool takesRenameFlags : {true, false}) {
            auto label = testCase.installed.value_or("no manifest") + " then " + testCase.offered +
                         (takesRenameFlags ? "" : ", rename flags refused");
            // The refusal lasts as long as this optional holds a value, and the optional ends with
            // each round. One loop body thus covers both ways of swapping, which must give the
            // same files, results and log.
            std::optional<fixture::RefusedRenameFlags> refused;
            if (!takesRenameFlags) {
                refused.emplace();
            }
            std::filesystem::remove_all(root / "Shipped");
            std::filesystem::remove_all(target);
            logger.logs.clear();
            makeBundle(target, testCase.installed, "installed");
            makeBundle(offered, testCase.offered, "offered");

            EXPECT_EQ(install(), testCase.result) << label;
            EXPECT_EQ(marker(target), testCase.isReplaced ? "offered" : "installed") << label;
            // A single entry also means that the swap left none of its side copies behind.
            EXPECT_EQ(entries(plugins), std::vector<std::string>{"Brevon.sketchplugin"}) << label;
            auto upToDate = Log{Log::Kind::debug,
                                "Sketch plugin at " + fileURL(target) + " is up-to-date (" + testCase.result + ")", ""};
            EXPECT_EQ(logger.logs, std::vector<Log>{testCase.isReplaced ? copied() : upToDate}) << label;
        }
    }
}

// A run killed while it installed leaves its side copies beside the destination; an install that runs alone takes
// them away, and one that runs beside another leaves them, as they may be the other's.
TEST_F(SketchPluginControllerTest, RemovesTheSideCopiesOfKilledInstallsUnlessAnotherInstallRuns) {
    const std::string uuid = "0C5B2E61-8F4A-4D3B-9E2C-7A1D6F0B3C48";
    const std::vector<std::string> sideCopies = {".Brevon.sketchplugin-installing-" + uuid,
                                                 ".Brevon.sketchplugin-replaced-" + uuid};
    // Near misses that must survive each round: one character too many after the identifier,
    // another word in place of installing or replaced, another bundle's name, and a name without
    // the leading dot.
    const std::vector<std::string> others = {
        ".Brevon.sketchplugin-replaced-" + uuid + "0", ".Brevon.sketchplugin-previous-" + uuid,
        ".Other.sketchplugin-replaced-" + uuid, "Brevon.sketchplugin-replaced-" + uuid};
    // An equal version installs nothing, yet the side copies must go in that case too, so the
    // clean-up does not depend on a copy taking place.
    for (bool isCurrent : {false, true}) {
        for (bool anotherRuns : {false, true}) {
            SCOPED_TRACE(std::string(isCurrent ? "current" : "older") + (anotherRuns ? ", another install runs" : ""));
            std::filesystem::remove_all(plugins);
            std::filesystem::remove_all(root / "Shipped");
            makeBundle(target, "1.0.0", "installed");
            makeBundle(offered, isCurrent ? "1.0.0" : "2.0.0", "offered");
            for (const auto& name : sideCopies) {
                makeBundle(plugins / name, "0.9.0", "left");
            }
            for (const auto& name : others) {
                makeBundle(plugins / name, "0.9.0", "other");
            }
            std::optional<quarveltool::FolderClaim> anotherInstall;
            if (anotherRuns) {
                // Holding a claim on the plugin folder makes the test look like another running
                // install until the round ends. Its predicate answers false for each name, so this
                // claim takes away no side copies itself.
                anotherInstall.emplace(plugins, [](std::string_view) { return false; });
            }

            install();

            std::vector<std::string> expected = others;
            expected.push_back("Brevon.sketchplugin");
            if (anotherRuns) {
                expected.insert(expected.end(), sideCopies.begin(), sideCopies.end());
            }
            // The entries come back sorted, with dotted names ahead of the others, so the expected
            // names need the same order.
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(entries(plugins), expected);
            EXPECT_EQ(marker(target), isCurrent ? "installed" : "offered");
        }
    }
}

// One descriptor is left: the bundle's version is read, and the plugin folder opened, but not listed. Without the
// claim another install could remove this one's side copies, so the install fails before it changes anything.
TEST_F(SketchPluginControllerTest, AnInstallThatCannotClaimThePluginFolderForWantOfDescriptorsChangesNothing) {
    const std::string sideCopy = ".Brevon.sketchplugin-installing-0C5B2E61-8F4A-4D3B-9E2C-7A1D6F0B3C48";
    makeBundle(target, "1.0.0", "installed");
    makeBundle(plugins / sideCopy, "0.9.0", "left");
    makeBundle(offered, "2.0.0", "offered");
    {
        // The shortage ends with this block, because the checks after it open files and folders
        // themselves.
        fixture::DescriptorsUsedUp usedUp(1);
        EXPECT_THROW(install(), platform::OpenFileShortage);
    }
    EXPECT_EQ(marker(target), "installed");
    // The side copy of the earlier install is still there as well, since it may be removed only
    // under the claim.
    EXPECT_EQ(entries(plugins), (std::vector<std::string>{sideCopy, "Brevon.sketchplugin"}));
    EXPECT_TRUE(logger.logs.empty());
}

TEST_F(SketchPluginControllerTest, MovesASingleCopyFromASubfolderToTheTop) {
    makeBundle(plugins / "Vendor" / "Brevon.sketchplugin", "1.0.0", "installed");
    makeBundle(offered, "1.1.0", "offered");
    EXPECT_EQ(install(), "1.1.0");
    EXPECT_EQ(marker(target), "offered");
    EXPECT_EQ(entries(plugins), (std::vector<std::string>{"Brevon.sketchplugin", "Vendor"}));
    // Only the bundle is removed; the folder it was in is kept, though now empty.
    EXPECT_TRUE(entries(plugins / "Vendor").empty());
    // A single copy in an unusual place is not a duplicate, so no warning comes before this entry.
    EXPECT_EQ(logger.logs, std::vector<Log>{copied()});
}

TEST_F(SketchPluginControllerTest, ClearsDuplicatesWhateverTheirVersions) {
    makeBundle(target, "9.0.0", "top");
    makeBundle(plugins / "Old" / "Brevon.sketchplugin", std::nullopt, "old");
    makeBundle(offered, "1.0.0", "offered");

    // With two copies installed, the rule that only a newer version replaces does not apply: 1.0.0
    // takes the place of 9.0.0, so that one known copy remains.
    EXPECT_EQ(install(), "1.0.0");
    EXPECT_EQ(marker(target), "offered");
    EXPECT_EQ(entries(plugins), (std::vector<std::string>{"Brevon.sketchplugin", "Old"}));
    EXPECT_TRUE(entries(plugins / "Old").empty());
    ASSERT_EQ(logger.logs.size(), 2u);
    // The listing's order is the file system's.
    const std::vector<std::string> warnings = {
        "Located 2 Sketch plugins at Brevon.sketchplugin, Old/Brevon.sketchplugin (9.0.0, )",
        "Located 2 Sketch plugins at Old/Brevon.sketchplugin, Brevon.sketchplugin (, 9.0.0)",
    };
    // The versions in the message follow the order of the paths, and a copy without a manifest
    // leaves its position empty, hence "(9.0.0, )" or "(, 9.0.0)".
    EXPECT_EQ(logger.logs[0].kind, Log::Kind::warning);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), logger.logs[0].message), warnings.end())
        << logger.logs[0].message;
    EXPECT_EQ(logger.logs[1], copied());
}

TEST_F(SketchPluginControllerTest, RemovesACopyInsideTheInstalledOneWithIt) {
    makeBundle(target, "1.0.0", "top");
    // A copy nested in the installed bundle counts as a second one and causes the warning, but it
    // disappears along with the bundle around it.
    makeBundle(target / "Contents" / "Resources" / "Brevon.sketchplugin", "0.1.0", "inner");
    makeBundle(offered, "2.0.0", "offered");
    makeBundle(offered / "Contents" / "Resources" / "Brevon.sketchplugin", "2.0.0", "offered inner");

    EXPECT_EQ(install(), "2.0.0");
    EXPECT_EQ(marker(target), "offered");
    // The new bundle brings its own nested copy to the very path of the old one. Removing the old
    // duplicates by path after the swap would destroy it.
    EXPECT_EQ(marker(target / "Contents" / "Resources" / "Brevon.sketchplugin"), "offered inner");
    EXPECT_EQ(entries(plugins), std::vector<std::string>{"Brevon.sketchplugin"});
    ASSERT_EQ(logger.logs.size(), 2u);
    EXPECT_EQ(logger.logs[0].kind, Log::Kind::warning);
    EXPECT_EQ(logger.logs[1], copied());
}

TEST_F(SketchPluginControllerTest, InstallsABundleThatIsOneOfTheDuplicates) {
    // The offered bundle is itself one of the installed copies to be cleared away. It has to be
    // copied before the duplicates are removed, or there would be nothing left to install.
    offered = plugins / "Old" / "Brevon.sketchplugin";
    makeBundle(target, "1.0.0", "top");
    makeBundle(offered, "1.1.0", "old");

    EXPECT_EQ(install(), "1.1.0");
    EXPECT_EQ(marker(target), "old");
    EXPECT_FALSE(std::filesystem::exists(offered));
    EXPECT_EQ(logger.logs.back(), copied());
}

TEST_F(SketchPluginControllerTest, RefusesABundleWithoutAReadableVersionAndChangesNothing) {
    makeBundle(target, "1.0.0", "installed");
    auto shipped = root / "Shipped";
    makeBundle(shipped / "NoManifest.sketchplugin", std::nullopt, "");
    auto withManifest = [&](const std::string& name, const std::string& manifest) {
        auto bundle = shipped / name;
        std::filesystem::create_directories(bundle / "Contents" / "Sketch");
        std::ofstream(bundle / "Contents" / "Sketch" / "manifest.json") << manifest;
        return bundle;
    };
    // From the outside in: no bundle at all, a bundle without a manifest, and manifests that yield
    // no version because they are broken, hold an array, give a number instead of text, or lack
    // the key.
    std::vector<std::filesystem::path> bundles = {
        shipped / "Missing.sketchplugin",
        shipped / "NoManifest.sketchplugin",
        withManifest("Garbled.sketchplugin", "{\"version\":"),
        withManifest("Array.sketchplugin", "[\"1.0.0\"]"),
        withManifest("Number.sketchplugin", "{\"version\":2}"),
        withManifest("Unnamed.sketchplugin", "{\"name\":\"Brevon\"}"),
    };
    auto piped = shipped / "Piped.sketchplugin";
    std::filesystem::create_directories(piped / "Contents" / "Sketch");
    // Opening a pipe for reading normally blocks until a writer appears, so a manifest opened like
    // an ordinary file would hang the install here instead of failing it.
    ASSERT_EQ(::mkfifo((piped / "Contents" / "Sketch" / "manifest.json").c_str(), 0600), 0);
    bundles.push_back(piped);

    for (const auto& bundle : bundles) {
        try {
            SketchPluginController::install(bundle, logger, plugins);
            ADD_FAILURE() << bundle << " installed";
        } catch (const Error& error) {
            EXPECT_TRUE(std::holds_alternative<Error::ReadingBundlePluginVersionFailed>(error.failure())) << bundle;
            EXPECT_EQ(error.description(), "readingBundlePluginVersionFailed");
        }
        // All rows share one logger and one plugin folder, so any trace of a refused bundle would
        // also show up in the rows after it.
        EXPECT_TRUE(logger.logs.empty()) << bundle;
        EXPECT_EQ(marker(target), "installed") << bundle;
        EXPECT_EQ(entries(plugins), std::vector<std::string>{"Brevon.sketchplugin"}) << bundle;
    }
}

TEST_F(SketchPluginControllerTest, ReportsAFailedCopyAndKeepsTheInstalledCopies) {
    makeBundle(target, "1.0.0", "installed");
    makeBundle(plugins / "Old" / "Brevon.sketchplugin", "0.9.0", "old");
    makeBundle(offered, "2.0.0", "offered");
    // A pipe cannot be copied, so the copy fails halfway through the bundle.
    ASSERT_EQ(::mkfifo((offered / "Contents" / "pipe").c_str(), 0600), 0);

    try {
        install();
        FAIL() << "installed";
    } catch (const Error& error) {
        auto installing = std::get_if<Error::InstallingBundlePluginFailed>(&error.failure());
        ASSERT_NE(installing, nullptr);
        EXPECT_EQ(installing->destination, target);
    }
    // The installed copies may be removed only once the new one is complete, so a copy that breaks
    // off halfway leaves both of them.
    EXPECT_EQ(marker(target), "installed");
    EXPECT_EQ(marker(plugins / "Old" / "Brevon.sketchplugin"), "old");
    // The unfinished side copy has been removed too, as the listing would show its dotted name.
    EXPECT_EQ(entries(plugins), (std::vector<std::string>{"Brevon.sketchplugin", "Old"}));
    // The first entry is the warning about the two installed copies, which comes before the
    // copying starts.
    ASSERT_EQ(logger.logs.size(), 2u);
    EXPECT_EQ(logger.logs[1].kind, Log::Kind::error);
    auto prefix = "Copying Sketch plugin to directory " + fileURL(target) + " failed with ";
    EXPECT_EQ(logger.logs[1].message.substr(0, prefix.size()), prefix);
    // Some text must follow the prefix; the cause is not compared, as its wording belongs to the
    // system.
    EXPECT_GT(logger.logs[1].message.size(), prefix.size());
}

// Another process gets in the way of the swap: at the name the installed copy is to be set aside under, or at the
// destination just before the new copy moves in, so that the installed copy cannot go back either.
TEST_F(SketchPluginControllerTest, ReportsEachStepOfASwapThatAnotherProcessGotInTheWayOf) {
    struct Case {
        const char* name;
        // Picks, by source and destination, the move that finds an entry put in its way.
        std::function<bool(const std::filesystem::path& source, const std::filesystem::path& target)> meets;
        std::vector<std::string> messageStarts;
        // What the target holds afterwards: the marker if it is a bundle, otherwise the content of
        // the plain file put there.
        const char* left;
    };
    // In the first row the installed copy cannot be set aside, so it never leaves the target. In
    // the second it has been set aside already when the new copy fails to move in, and moving it
    // back meets the same obstacle. That gives two errors, the second naming where the installed
    // copy now lies; its path ends in a changing identifier, so only the start is compared.
    const Case cases[] = {
        {"in the way of setting aside",
         [this](const auto& source, const auto&) { return source == target; },
         {"Removing Sketch plugin at " + fileURL(target) + " failed with "},
         "installed"},
        {"in the way of moving in",
         [this](const auto&, const auto& to) { return to == target; },
         {"Copying Sketch plugin to directory " + fileURL(target) + " failed with ",
          "Restoring Sketch plugin at " + fileURL(target) + " from " + fileURL(plugins) +
              "/.Brevon.sketchplugin-replaced-"},
         "put first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(plugins);
        logger.logs.clear();
        makeBundle(target, "1.0.0", "installed");
        makeBundle(offered, "2.0.0", "offered");
        fixture::EntryPutFirst entryPutFirst(c.meets);

        EXPECT_THROW(install(), Error);

        ASSERT_EQ(logger.logs.size(), c.messageStarts.size());
        for (std::size_t index = 0; index < c.messageStarts.size(); ++index) {
            EXPECT_EQ(logger.logs[index].kind, Log::Kind::error);
            EXPECT_TRUE(logger.logs[index].message.starts_with(c.messageStarts[index])) << logger.logs[index].message;
        }
        // In the second row a plain file occupies the target, so its content is read directly
        // instead of a marker inside a bundle.
        auto atTarget = std::filesystem::is_directory(target) ? marker(target) : platform::fs::readFile(target);
        EXPECT_EQ(atTarget, c.left);
    }
}

TEST_F(SketchPluginControllerTest, ReportsAMissingPluginFolderWithoutCreatingIt) {
    // This removes the folder only if it is empty, which it is, since the fixture creates it
    // without content.
    std::filesystem::remove(plugins);
    makeBundle(offered, "1.0.0", "offered");

    EXPECT_THROW(install(), Error);
    EXPECT_FALSE(std::filesystem::exists(plugins));
    // A failed listing is logged for debugging only and does not stop the install. The copy then
    // fails for want of its parent folder, and that is the error the caller gets.
    ASSERT_EQ(logger.logs.size(), 2u);
    // This message gives the folder as a plain path, while the one about copying uses a file
    // address.
    auto listing = "Subpaths of Sketch plugins directory at " + plugins.string() + " failed with error: ";
    EXPECT_EQ(logger.logs[0].kind, Log::Kind::debug);
    EXPECT_EQ(logger.logs[0].message.substr(0, listing.size()), listing);
    auto copying = "Copying Sketch plugin to directory " + fileURL(target) + " failed with ";
    EXPECT_EQ(logger.logs[1].kind, Log::Kind::error);
    EXPECT_EQ(logger.logs[1].message.substr(0, copying.size()), copying);
}
