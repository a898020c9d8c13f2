#include "cli/ProcessLimit.hpp"
#include "cli/StoppableToolRun.hpp"
#include "cli/ToolRun.hpp"

#include "QuarvelTool/LoopbackPackageServer.hpp"
#include "QuarvelTool/ScopedEnvironment.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "QuarvelTool/ZipArchive.hpp"
#include "Support/CoreFiles.hpp"
#include "Support/FolderChain.hpp"
#include "Support/LittleAddressSpace.hpp"
#include "Support/SanitizedBuild.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <thread>

using cli::runTool;

namespace {

const std::string fallbackBody =
    R"({"kind":"processManager","description":"Exporting artboards failed with an unusual error."})";

std::string failureLine(const std::string& logs) {
    return R"({"success":false,"body":)" + fallbackBody + R"(,"logs":)" + logs + "}\n";
}

std::string successLine(const std::string& version, const std::string& logs) {
    return R"({"success":true,"body":{"installedVersion":")" + version + R"("},"logs":)" + logs + "}\n";
}

std::string record(const std::string& kind, const std::string& message) {
    return R"({"type":")" + kind + R"(","message":")" + message + R"(","detail":""})";
}

void makeBundle(const std::filesystem::path& bundle, const std::string& version, const std::string& marker) {
    std::filesystem::create_directories(bundle / "Contents" / "Sketch");
    std::ofstream(bundle / "Contents" / "Sketch" / "manifest.json") << R"({"version":")" << version << R"("})";
    std::ofstream(bundle / "Contents" / "Sketch" / "marker.txt") << marker;
}

std::string marker(const std::filesystem::path& bundle) {
    std::ifstream stream(bundle / "Contents" / "Sketch" / "marker.txt");
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The names in the folder, hidden ones included.
std::set<std::string> entryNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Every file of the bundle, by its path inside it, with its contents.
std::map<std::string, std::string> bundleFiles(const std::filesystem::path& bundle) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(bundle)) {
        if (entry.is_regular_file()) {
            std::ifstream stream(entry.path());
            std::stringstream text;
            text << stream.rdbuf();
            files.emplace(entry.path().lexically_relative(bundle).string(), text.str());
        }
    }
    return files;
}

// A bundle of many files, so that copying or removing it takes a while.
void makeLargeBundle(const std::filesystem::path& path, const std::string& version, const std::string& mark,
                     int parts = 200) {
    makeBundle(path, version, mark);
    std::filesystem::create_directories(path / "Contents" / "Resources");
    for (int index = 0; index < parts; ++index) {
        std::ofstream(path / "Contents" / "Resources" / ("part" + std::to_string(index))) << mark << " part " << index;
    }
}

// The files of an installed copy whose removal a test freezes: enough that the freeze comes while it goes on, on a
// busy machine as well.
constexpr int removedCopyParts = 2000;

// A moment at which a test kills a run: right after the given number of changes to the watched folder.
struct KillMoment {
    std::string name;
    std::filesystem::path watched;
    int changes;
};

// An install killed after each of its first changes to the folder, and once the removal that is its last change has
// begun, as a part of what it removes goes.
std::vector<KillMoment> killMoments(const std::filesystem::path& folder, int changes, const std::string& removal,
                                    const std::filesystem::path& removedPart) {
    std::vector<KillMoment> moments;
    for (int change = 1; change <= changes; ++change) {
        moments.push_back({"after change " + std::to_string(change), folder, change});
    }
    moments.push_back({"once " + removal + " had begun", removedPart, 1});
    return moments;
}

// Kills an install at each moment, again where the kill came too late to leave anything, and checks the next install
// wherever one did; skips, naming the moments, where a kill never came in time.
void checkTheInstallAfterEachKill(const std::vector<KillMoment>& moments,
                                  const std::function<bool(const KillMoment&)>& killLeftSomething,
                                  const std::function<void()>& checkTheNextInstall) {
    cli::KilledRunMoments killed;
    for (const auto& moment : moments) {
        SCOPED_TRACE("killed " + moment.name);
        if (killed.isCaught(moment.name, [&] { return killLeftSomething(moment); })) {
            checkTheNextInstall();
        }
    }
    killed.skipWhereMissed();
}

// The tool runs with a home and folders of the test's own.
class InstallCommandTest : public testing::Test {
protected:
    InstallCommandTest() {
        environment.set("HOME", home.string());
        environment.set("XDG_DATA_HOME", (root / "data").string());
        environment.set("TMPDIR", (root / "tmp").string());
        std::filesystem::create_directories(root / "tmp");
    }

    void SetUp() override {
        if (auto reason = cli::whyRenameFlagsCannotBeRefused()) {
            GTEST_SKIP() << *reason;
        }
    }

    // Runs the tool with the options, freezes it right after the given number of changes to the folder, and ends it
    // by the signal.
    static platform::Process::Termination endedAfterChanges(const std::filesystem::path& folder,
                                                            const std::vector<std::string>& arguments, int changes,
                                                            int signalNumber,
                                                            const platform::Process::LaunchOptions& options = {}) {
        cli::FolderChanges folderChanges(folder);
        cli::StoppableToolRun tool(arguments, options);
        EXPECT_TRUE(folderChanges.awaitChanges(changes, [](const std::string&) { return true; }));
        tool.stop();
        return tool.endBy(signalNumber);
    }

    static void expectLine(const cli::ToolRun& run, const std::string& line) {
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.standardOutput, line);
        EXPECT_EQ(run.standardError, "");
    }

    // The least address space, in whole mebibytes, in which the tool installs the offered plugin into the plugin folder
    // as it is; the installed copy goes after each run. It is sought from the address space this process holds, which
    // leaves no room to start the tool, up to a gibibyte.
    rlim_t leastRoomToInstall() {
        rlim_t tooSmall = fixture::addressSpace() >> 20;
        rlim_t largeEnough = 1024;
        while (largeEnough - tooSmall > 1) {
            auto middle = (tooSmall + largeEnough) / 2;
            cli::ToolRun run;
            {
                fixture::ProcessLimit addressSpace(RLIMIT_AS, middle << 20);
                run = runTool({"install", "--plugin-path", offered.string()});
            }
            std::filesystem::remove_all(target);
            (run.standardOutput.starts_with(R"({"success":true,)") ? largeEnough : tooSmall) = middle;
        }
        return largeEnough << 20;
    }

    // The installed bundle's URL as the records name it: the space of "Application Support" percent-encoded.
    std::string targetURL() const {
        return "file://" + home.string() +
               "/Library/Application%20Support/com.bohemiancoding.sketch3/Plugins/Brevon.sketchplugin";
    }

    fixture::TemporaryFolder root;
    std::filesystem::path home = root / "home";
    std::filesystem::path plugins = home / "Library" / "Application Support" / "com.bohemiancoding.sketch3" / "Plugins";
    std::filesystem::path target = plugins / "Brevon.sketchplugin";
    std::filesystem::path offered = root / "Shipped" / "Brevon.sketchplugin";
    fixture::ScopedEnvironment environment;
};

} // namespace

TEST_F(InstallCommandTest, FailsWithoutAPluginPath) {
    expectLine(runTool({"install"}),
               failureLine("[" + record("error", "Finding plugin path from arguments failed") + "]"));
}

TEST_F(InstallCommandTest, FailsForABundleWithoutAReadableVersion) {
    std::filesystem::create_directories(root / "Empty.sketchplugin" / "Contents");
    for (const auto& path : {root / "Empty.sketchplugin", root / "Missing.sketchplugin"}) {
        expectLine(runTool({"install", "--plugin-path", path.string()}),
                   failureLine("[" + record("error", "Reading plugin version from plugin path failed") + "]"));
    }
}

TEST_F(InstallCommandTest, InstallsTheMainPluginUnlessAnEqualOrNewerCopyIsThere) {
    struct Case {
        std::string label;
        std::optional<std::string> installed;
        std::string offered;
        std::string result;
        bool isReplaced;
    };
    const std::vector<Case> cases = {
        {"none installed", std::nullopt, "1.2.0", "1.2.0", true},
        {"older installed", "1.9.0", "1.10.0", "1.10.0", true},
        {"equal installed", "1.2.0", "1.2.0", "1.2.0", false},
        {"newer installed", "1.10.0", "1.9.0", "1.10.0", false},
    };
    for (const auto& testCase : cases) {
        std::filesystem::remove_all(root / "Shipped");
        std::filesystem::remove_all(plugins);
        std::filesystem::create_directories(plugins);
        if (testCase.installed) {
            makeBundle(target, *testCase.installed, "installed");
        }
        makeBundle(offered, testCase.offered, "offered");

        auto message = testCase.isReplaced
                           ? "Copied Sketch plugin to " + targetURL()
                           : "Sketch plugin at " + targetURL() + " is up-to-date (" + testCase.result + ")";
        expectLine(runTool({"install", "--plugin-path", offered.string()}),
                   successLine(testCase.result, "[" + record("debug", message) + "]"));
        EXPECT_EQ(marker(target), testCase.isReplaced ? "offered" : "installed") << testCase.label;
    }
}

TEST_F(InstallCommandTest, ReportsAFailedInstallWhenSketchHasNoPluginFolder) {
    makeBundle(offered, "1.0.0", "offered");
    auto run = runTool({"install", "--plugin-path", offered.string()});

    EXPECT_EQ(run.exitStatus, 0);
    auto start = R"({"success":false,"body":)" + fallbackBody + R"(,"logs":[{"type":"debug","message":)" +
                 R"("Subpaths of Sketch plugins directory at )" + plugins.string() + " failed with error: ";
    EXPECT_EQ(run.standardOutput.substr(0, start.size()), start) << run.standardOutput;
    auto copying = R"({"type":"error","message":"Copying Sketch plugin to directory )" + targetURL() + " failed with ";
    EXPECT_NE(run.standardOutput.find(copying), std::string::npos) << run.standardOutput;
    auto end = "," + record("error", "Installing plugin from plugin path failed") + "]}\n";
    ASSERT_GE(run.standardOutput.size(), end.size());
    EXPECT_EQ(run.standardOutput.substr(run.standardOutput.size() - end.size()), end) << run.standardOutput;
    EXPECT_FALSE(std::filesystem::exists(plugins));
}

TEST_F(InstallCommandTest, UsesAPluginPathWithShellCharactersAsAPathOnly) {
    std::filesystem::create_directories(plugins);
    auto shipped = root / "$(touch injected); `touch injected` 'x' | touch injected" / "Brevon.sketchplugin";
    makeBundle(shipped, "3.0.0", "offered");

    expectLine(runTool({"install", "--plugin-path", shipped.string()}),
               successLine("3.0.0", "[" + record("debug", "Copied Sketch plugin to " + targetURL()) + "]"));
    EXPECT_EQ(marker(target), "offered");
    EXPECT_FALSE(std::filesystem::exists("injected"));
    EXPECT_FALSE(std::filesystem::exists(root / "injected"));
}

// The limit is set on a thread of its own: it binds the growth of this process's main stack as well, which then
// waits.
TEST_F(InstallCommandTest, InstallsWhateverTheStackLimit) {
    std::filesystem::create_directories(plugins);
    makeBundle(offered, "1.2.0", "offered");
    cli::ToolRun run;
    std::thread([&] {
        fixture::ProcessLimit stack(RLIMIT_STACK, rlim_t{32} << 10);
        run = runTool({"install", "--plugin-path", offered.string()});
    }).join();

    expectLine(run, successLine("1.2.0", "[" + record("debug", "Copied Sketch plugin to " + targetURL()) + "]"));
    EXPECT_EQ(marker(target), "offered");
}

TEST_F(InstallCommandTest, ASignalWhileThePluginIsReplacedLeavesTheInstalledOneOrTheCompleteNewOne) {
    std::filesystem::remove_all(root / "reference");
    makeLargeBundle(root / "reference" / "installed", "1.0.0", "installed");
    makeLargeBundle(offered, "2.0.0", "offered");
    const auto installedFiles = bundleFiles(root / "reference" / "installed");
    const auto offeredFiles = bundleFiles(offered);
    // The tool's working folder, where a core file would be left.
    fixture::CoreFilesAllowed coreFiles;
    auto workingFolder = root / "working";
    std::filesystem::create_directories(workingFolder);
    // The six changes to the plugin folder: the copy made beside, the installed copy moved out of its name and in
    // beside, the copy moved out and in under the name, the installed copy removed.
    for (int changes = 1; changes <= 6; ++changes) {
        for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
            SCOPED_TRACE("after change " + std::to_string(changes) + ", signal " + std::to_string(signalNumber));
            std::filesystem::remove_all(plugins);
            std::filesystem::create_directories(plugins);
            std::filesystem::copy(root / "reference" / "installed", target, std::filesystem::copy_options::recursive);

            cli::expectEndedByOrComplete(endedAfterChanges(plugins, {"install", "--plugin-path", offered.string()},
                                                           changes, signalNumber, {.workingDirectory = workingFolder}),
                                         signalNumber);

            EXPECT_TRUE(std::filesystem::is_empty(workingFolder)) << "a core file";
            EXPECT_EQ(entryNames(plugins), std::set<std::string>{"Brevon.sketchplugin"});
            auto files = bundleFiles(target);
            EXPECT_TRUE(files == installedFiles || files == offeredFiles) << marker(target);
        }
    }
    if (!fixture::isCoreFileLeftOnQuit(workingFolder)) {
        GTEST_SKIP() << fixture::whyNoCoreFileShows;
    }
}

// An update that runs out of open files says so and leaves the installed copy as it was; one that has enough puts the
// new copy in its place. Either way nothing is left beside the plugin. The new copy lies some folders deeper than the
// installed one, so that at several limits the listing of the installed copy still passes and the copy itself runs
// out of descriptors part way down, with some of its folders made.
TEST_F(InstallCommandTest, AnUpdateWithFewOpenFilesLeavesTheInstalledPluginOrTheNewOneAndNothingBeside) {
    const std::string shortageStart =
        R"({"success":false,"body":{"kind":"fileManager","description":"The tool ran out of open files.\n\n)"
        "\u261D\uFE0F Close other applications or raise the limit of open files, then try again."
        R"("},"logs":[{"type":"error","message":"Installing Tindrel Sketch plugin failed with unknown error )";
    const std::string shortageEnd = R"( failed: Too many open files","detail":""}]})"
                                    "\n";
    std::filesystem::remove_all(root / "reference");
    makeBundle(root / "reference" / "installed", "1.0.0", "installed");
    makeBundle(offered, "2.0.0", "offered");
    auto deepest = offered / "Contents" / "Resources" / "a" / "b" / "c" / "d";
    std::filesystem::create_directories(deepest);
    std::ofstream(deepest / "part") << "offered part";
    const auto installedFiles = bundleFiles(root / "reference" / "installed");
    const auto offeredFiles = bundleFiles(offered);

    bool isCopyCutShort = false;
    for (int openFiles = 4; openFiles <= 16; ++openFiles) {
        SCOPED_TRACE(std::to_string(openFiles) + " open files");
        std::filesystem::remove_all(plugins);
        std::filesystem::create_directories(plugins);
        std::filesystem::copy(root / "reference" / "installed", target, std::filesystem::copy_options::recursive);

        auto run = cli::runToolWithOpenFiles({"install", "--plugin-path", offered.string()}, openFiles);

        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.standardError, "");
        EXPECT_EQ(entryNames(plugins), std::set<std::string>{"Brevon.sketchplugin"});
        if (run.standardOutput.starts_with(R"({"success":true,)")) {
            EXPECT_EQ(run.standardOutput,
                      successLine("2.0.0", "[" + record("debug", "Copied Sketch plugin to " + targetURL()) + "]"));
            EXPECT_EQ(bundleFiles(target), offeredFiles);
            continue;
        }
        EXPECT_TRUE(run.standardOutput.starts_with(shortageStart)) << run.standardOutput;
        EXPECT_TRUE(run.standardOutput.ends_with(shortageEnd)) << run.standardOutput;
        EXPECT_EQ(run.standardOutput.find('\n'), run.standardOutput.size() - 1) << run.standardOutput;
        EXPECT_EQ(bundleFiles(target), installedFiles);
        isCopyCutShort = isCopyCutShort || run.standardOutput.find(shortageStart + "Copying ") == 0;
    }
    EXPECT_TRUE(isCopyCutShort) << "no limit let the listing pass and cut the copy short";
    // With sixteen open files the update has all it needs.
    EXPECT_EQ(marker(target), "offered");
}

namespace {

const std::string memoryFailureLine =
    R"({"success":false,"body":{"kind":"fileManager","description":"The document needs more memory than is available.)"
    R"(\n\n)"
    "\u261D\uFE0F"
    R"( Close other applications or divide the document into smaller ones, then try again."},"logs":)"
    R"([{"type":"error","message":"Installing Tindrel Sketch plugin failed with unknown error std::bad_alloc",)"
    R"("detail":""}]})"
    "\n";

// Makes a chain of folders below the top through open folders, so that its paths may grow past what a path can name:
// first the levels of one-character names, then those of the longest names a folder can hold.
void makeDeepChain(const std::filesystem::path& top, int shortLevels, int longLevels) {
    fixture::makeFolderChain(top, shortLevels + longLevels, [shortLevels](int level) {
        return level <= shortLevels ? std::string("d") : std::string(NAME_MAX, 'n');
    });
}

} // namespace

// A folder nested thousands deep in the plugin folder, as a killed run could leave one there, is listed with every
// other folder below it, in memory that grows with its depth. In an address space a mebibyte larger than the least an
// install into the bare plugin folder needs, listing it runs short, and the run says so; with 64 MiB more, it
// installs. Either way it prints one result line. The chain goes first as deep as a path of one-character names can
// name, then on in the longest names, so that the path of where the listing is takes megabytes. The listing holds a
// folder open for each level, so the limit of open files is raised to the hard limit, and the limits are set in a
// fresh process of this program, which holds little, for the tool to inherit them.
TEST_F(InstallCommandTest, AnInstallBesideAFolderNestedThousandsDeepPrintsOneResultLine) {
    SKIP_IF_SANITIZED_BUILD(fixture::sanitizedBuildLacks::addressSpaceLimit);
    constexpr int shortLevels = 1500;
    constexpr int longLevels = 12000;
    rlimit descriptors{};
    ::getrlimit(RLIMIT_NOFILE, &descriptors);
    if (descriptors.rlim_max < shortLevels + longLevels + 100) {
        GTEST_SKIP() << "The hard limit of open files, " << descriptors.rlim_max
                     << ", is too low to hold a folder open "
                     << "for each of " << shortLevels + longLevels << " levels";
    }
    fixture::expectInFreshProcess(
        [&] {
            fixture::ProcessLimit openFiles(RLIMIT_NOFILE, descriptors.rlim_max);
            makeBundle(offered, "1.2.0", "offered");
            std::filesystem::create_directories(plugins);
            auto leastRoom = leastRoomToInstall();
            makeDeepChain(plugins / "deep", shortLevels, longLevels);
            cli::ToolRun tooSmall;
            cli::ToolRun largeEnough;
            {
                fixture::ProcessLimit addressSpace(RLIMIT_AS, leastRoom + (rlim_t{1} << 20));
                tooSmall = runTool({"install", "--plugin-path", offered.string()});
            }
            {
                fixture::ProcessLimit addressSpace(RLIMIT_AS, leastRoom + (rlim_t{64} << 20));
                largeEnough = runTool({"install", "--plugin-path", offered.string()});
            }
            // The fresh process's own folder, which nothing else removes.
            std::filesystem::remove_all(root.path());
            auto installed =
                successLine("1.2.0", "[" + record("debug", "Copied Sketch plugin to " + targetURL()) + "]");
            if (tooSmall.exitStatus != 0 || tooSmall.standardOutput != memoryFailureLine ||
                largeEnough.exitStatus != 0 || largeEnough.standardOutput != installed) {
                std::cerr << "With " << leastRoom << " bytes of address space and a mebibyte more:\n"
                          << tooSmall.exitStatus << " " << tooSmall.standardOutput << tooSmall.standardError
                          << "\nwith 64 MiB more:\n"
                          << largeEnough.exitStatus << " " << largeEnough.standardOutput << largeEnough.standardError;
                return 1;
            }
            return 0;
        },
        0);
}

// SIGKILL ends an install before it can take its side copies away; the next install does. Whether the file system
// swaps the two copies in one step or not, the install makes eight changes to the plugin folder, the last the removal
// of the replaced copy, after which nothing is left: it is killed after each of the first seven, and once that removal
// has begun, with a part of the replaced copy gone.
TEST_F(InstallCommandTest, AnInstallRemovesTheSideCopiesThatAKilledInstallLeft) {
    makeLargeBundle(root / "reference" / "installed", "1.0.0", "installed", removedCopyParts);
    makeLargeBundle(offered, "2.0.0", "offered");
    const auto offeredFiles = bundleFiles(offered);
    checkTheInstallAfterEachKill(
        killMoments(plugins, 7, "the replaced copy's removal", target / "Contents" / "Resources"),
        [&](const KillMoment& moment) {
            std::filesystem::remove_all(plugins);
            std::filesystem::create_directories(plugins);
            std::filesystem::copy(root / "reference" / "installed", target, std::filesystem::copy_options::recursive);
            endedAfterChanges(moment.watched, {"install", "--plugin-path", offered.string()}, moment.changes, SIGKILL);
            return entryNames(plugins) != std::set<std::string>{"Brevon.sketchplugin"};
        },
        [&] {
            auto run = runTool({"install", "--plugin-path", offered.string()});

            EXPECT_TRUE(run.standardOutput.starts_with(R"({"success":true,"body":{"installedVersion":"2.0.0"})"))
                << run.standardOutput;
            EXPECT_EQ(entryNames(plugins), std::set<std::string>{"Brevon.sketchplugin"});
            EXPECT_EQ(bundleFiles(target), offeredFiles);
        });
}

// What killed installs left beside the plugin may hold links to folders elsewhere, or be such links: they go as links,
// and what they lead to stays.
TEST_F(InstallCommandTest, AnInstallRemovesLeftSideCopiesHoldingLinksAndLeavesWhatTheyLeadTo) {
    makeBundle(offered, "2.0.0", "offered");
    auto outside = root / "outside";
    makeLargeBundle(outside, "9.9.9", "outside");
    const auto outsideFiles = bundleFiles(outside);
    auto staging = plugins / ".Brevon.sketchplugin-installing-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    std::filesystem::create_directories(staging / "Contents" / "Resources");
    std::filesystem::create_directory_symlink(outside, staging / "Contents" / "Resources" / "linked");
    std::filesystem::create_directory_symlink(outside, staging / "linked");
    std::filesystem::create_directory_symlink(
        outside, plugins / ".Brevon.sketchplugin-replaced-1A2B3C4D-5E6F-7081-92A3-B4C5D6E7F809");

    auto run = runTool({"install", "--plugin-path", offered.string()});

    EXPECT_TRUE(run.standardOutput.starts_with(R"({"success":true,"body":{"installedVersion":"2.0.0"})"))
        << run.standardOutput;
    EXPECT_EQ(entryNames(plugins), std::set<std::string>{"Brevon.sketchplugin"});
    EXPECT_EQ(bundleFiles(outside), outsideFiles);
}

namespace {

const std::string tindrelBundleName = "Brevon Tindrel.sketchplugin";
const std::string metadataPath = "/tindrel-sketch-plugin/latest/metadata.json";
const std::string archivePath = "/tindrel-sketch-plugin/latest/brevon-tindrel-sketch-plugin.zip";

std::string tindrelManifest(const std::string& version) {
    return R"({"name":"Brevon Tindrel","version":")" + version + R"("})";
}

std::string releaseArchive(const std::string& version) {
    return fixture::ZipArchive()
        .folder(tindrelBundleName + "/")
        .file(tindrelBundleName + "/Contents/Sketch/manifest.json", tindrelManifest(version))
        .file(tindrelBundleName + "/Contents/Sketch/plugin.js", "// release " + version)
        .bytes();
}

// The tool's copy of the Tindrel plugin lives in its application-support folder below the test's data folder.
class TindrelInstallCommandTest : public InstallCommandTest {
protected:
    void installCopy(const std::string& version) {
        std::filesystem::create_directories(tindrelBundle / "Contents" / "Sketch");
        std::ofstream(tindrelBundle / "Contents" / "Sketch" / "manifest.json") << tindrelManifest(version);
    }

    std::string installedVersion() {
        std::ifstream stream(tindrelBundle / "Contents" / "Sketch" / "manifest.json");
        std::stringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    std::filesystem::path tindrelBundle = root / "data" / "io.quarvel.quarvelTool" / tindrelBundleName;
    fixture::LoopbackPackageServer server;
};

} // namespace

TEST_F(TindrelInstallCommandTest, InstallsTheLatestReleaseWhenNoCopyIsInstalled) {
    server.serveTindrelRelease("3.0.0", releaseArchive("3.0.0"));
    expectLine(runTool({"install", "--tindrel"}), successLine("3.0.0", "[]"));
    EXPECT_EQ(installedVersion(), tindrelManifest("3.0.0"));
}

TEST_F(TindrelInstallCommandTest, UpdatesACopyWithinItsMajorVersion) {
    installCopy("2.9.0");
    server.serveTindrelRelease("2.10.0", releaseArchive("2.10.0"));
    expectLine(runTool({"install", "--tindrel"}), successLine("2.10.0", "[]"));
    EXPECT_EQ(installedVersion(), tindrelManifest("2.10.0"));
}

// unzip takes options from the environment and spells names by the locale: whatever the tool's environment asks of it,
// the release is unpacked with its folders and names as the archive holds them.
TEST_F(TindrelInstallCommandTest, UnpacksTheReleaseAsItIsWhateverTheEnvironmentAsksOfUnzip) {
    server.serveTindrelRelease("3.0.0", releaseArchive("3.0.0"));
    struct Case {
        const char* variable;
        const char* options;
    };
    for (const auto& c : {Case{"UNZIP", "-j"}, Case{"UNZIPOPT", "-j"}, Case{"UNZIP", "-LL"}}) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.options);
        std::filesystem::remove_all(tindrelBundle.parent_path());
        fixture::ScopedEnvironment unzipEnvironment;
        unzipEnvironment.set(c.variable, c.options);

        expectLine(runTool({"install", "--tindrel"}), successLine("3.0.0", "[]"));

        EXPECT_EQ(bundleFiles(tindrelBundle), (std::map<std::string, std::string>{
                                                  {"Contents/Sketch/manifest.json", tindrelManifest("3.0.0")},
                                                  {"Contents/Sketch/plugin.js", "// release 3.0.0"},
                                              }));
    }
}

TEST_F(TindrelInstallCommandTest, ReportsACurrentCopyAsASuccessWithAWarningWithoutDownloading) {
    installCopy("2.10.0");
    server.serveTindrelRelease("2.9.0", releaseArchive("2.9.0"));
    expectLine(runTool({"install", "--tindrel"}),
               successLine("2.10.0", "[" + record("warning", "Tindrel Sketch plugin up to date, 2.10.0") + "]"));
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{metadataPath});
    EXPECT_EQ(installedVersion(), tindrelManifest("2.10.0"));
}

TEST_F(TindrelInstallCommandTest, HandlesOnlyTheTindrelPluginWhenAPluginPathIsAlsoGiven) {
    installCopy("1.0.0");
    server.serveTindrelRelease("1.0.0", releaseArchive("1.0.0"));
    std::filesystem::create_directories(plugins);
    makeBundle(offered, "5.0.0", "offered");
    expectLine(runTool({"install", "--plugin-path", offered.string(), "--tindrel"}),
               successLine("1.0.0", "[" + record("warning", "Tindrel Sketch plugin up to date, 1.0.0") + "]"));
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(TindrelInstallCommandTest, ASignalWhileTheUpdateIsPutInPlaceLeavesTheInstalledCopyOrTheCompleteNewOne) {
    server.serveTindrelRelease("1.1.0", releaseArchive("1.1.0"));
    auto applicationSupport = tindrelBundle.parent_path();
    // The changes to the tool's folder: the staging folder made, the installed copy moved aside into it, the new one
    // moved in, the staging folder removed.
    for (int changes = 1; changes <= 4; ++changes) {
        SCOPED_TRACE("after change " + std::to_string(changes));
        std::filesystem::remove_all(applicationSupport);
        installCopy("1.0.0");

        cli::expectEndedByOrComplete(endedAfterChanges(applicationSupport, {"install", "--tindrel"}, changes, SIGTERM),
                                     SIGTERM);

        EXPECT_EQ(entryNames(applicationSupport), std::set<std::string>{tindrelBundleName});
        auto version = installedVersion();
        EXPECT_TRUE(version == tindrelManifest("1.0.0") || version == tindrelManifest("1.1.0")) << version;
        auto files = bundleFiles(tindrelBundle);
        EXPECT_TRUE(files.size() == 1 || files.size() == 2) << "the installed copy alone, or the release's two files";
        auto downloads = root / "tmp" / "io.quarvel.quarvelTool";
        EXPECT_TRUE(!std::filesystem::exists(downloads) || entryNames(downloads).empty()) << "no download is left";
    }
}

// SIGKILL ends an update before it can take its staging folder and download away; the next install does. The update
// is killed after each of the first three changes to the tool's folder (see above; where the file system cannot swap
// the two copies, a placeholder adds one), and once the removal of the staging folder, the last change, has begun,
// with a part of the installed copy in it gone.
TEST_F(TindrelInstallCommandTest, AnInstallRemovesWhatAKilledInstallLeft) {
    server.serveTindrelRelease("1.1.0", releaseArchive("1.1.0"));
    auto applicationSupport = tindrelBundle.parent_path();
    auto downloads = root / "tmp" / "io.quarvel.quarvelTool";
    checkTheInstallAfterEachKill(
        killMoments(applicationSupport, 3, "the staging folder's removal", tindrelBundle / "Contents" / "Resources"),
        [&](const KillMoment& moment) {
            std::filesystem::remove_all(applicationSupport);
            std::filesystem::remove_all(downloads);
            makeLargeBundle(tindrelBundle, "1.0.0", "installed", removedCopyParts);
            endedAfterChanges(moment.watched, {"install", "--tindrel"}, moment.changes, SIGKILL);
            return entryNames(applicationSupport) != std::set<std::string>{tindrelBundleName} ||
                   (std::filesystem::exists(downloads) && !entryNames(downloads).empty());
        },
        [&] {
            auto run = runTool({"install", "--tindrel"});

            EXPECT_TRUE(run.standardOutput.starts_with(R"({"success":true,"body":{"installedVersion":"1.1.0"})"))
                << run.standardOutput;
            EXPECT_EQ(entryNames(applicationSupport), std::set<std::string>{tindrelBundleName});
            EXPECT_EQ(installedVersion(), tindrelManifest("1.1.0"));
            EXPECT_TRUE(!std::filesystem::exists(downloads) || entryNames(downloads).empty()) << "no download is left";
        });
}

// With too few open files, an update prints one line, its result or the shortage, and leaves no download behind: the
// folder it made for the download goes even where no descriptor is left to open it.
TEST_F(TindrelInstallCommandTest, AnUpdateWithFewOpenFilesLeavesNoDownload) {
    server.serveTindrelRelease("1.1.0", releaseArchive("1.1.0"));
    auto downloads = root / "tmp" / "io.quarvel.quarvelTool";
    bool isDownloadCutShort = false;
    for (int openFiles = 4; openFiles <= 12; ++openFiles) {
        SCOPED_TRACE(std::to_string(openFiles) + " open files");
        std::filesystem::remove_all(tindrelBundle.parent_path());
        installCopy("1.0.0");

        auto run = cli::runToolWithOpenFiles({"install", "--tindrel"}, openFiles);

        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.standardOutput.find('\n'), run.standardOutput.size() - 1) << run.standardOutput;
        EXPECT_TRUE(!std::filesystem::exists(downloads) || entryNames(downloads).empty()) << run.standardOutput;
        isDownloadCutShort = isDownloadCutShort || (run.standardOutput.starts_with(R"({"success":false,)") &&
                                                    std::filesystem::exists(downloads));
    }
    EXPECT_TRUE(isDownloadCutShort) << "no limit let the download start and cut it short";
}

TEST_F(TindrelInstallCommandTest, RefusesAReleaseOfAHigherMajorVersion) {
    installCopy("1.9.3");
    server.serveTindrelRelease("2.0.0", releaseArchive("2.0.0"));
    expectLine(runTool({"install", "--tindrel"}),
               failureLine("[" +
                           record("warning", "Tindrel Sketch plugin incompatible with version 2.0.0, installed "
                                             "version: 1.9.3") +
                           "]"));
    EXPECT_EQ(installedVersion(), tindrelManifest("1.9.3"));
}

TEST_F(TindrelInstallCommandTest, ReportsEachFailureOfTheUpdateWithItsOwnMessage) {
    struct Case {
        std::string label;
        std::function<void()> serve;
        std::string messageStart;
    };
    const std::vector<Case> cases = {
        {"metadata not found", [] {}, "Downloading latest Tindrel Sketch plugin version failed with underlying error "},
        {"archive not found",
         [&] {
             server.serve(metadataPath, {200, R"({"version":"1.1.0"})"});
         },
         "Downloading latest Tindrel Sketch plugin version failed"},
        {"archive without a readable manifest",
         [&] {
             server.serveTindrelRelease(
                 "1.1.0",
                 fixture::ZipArchive().file(tindrelBundleName + "/Contents/Sketch/plugin.js", "// none").bytes());
         },
         "Reading Tindrel Sketch plugin version failed at " + server.baseURL() + archivePath + "\""},
        // Last, as it leaves the tool without the loopback server; each case before adds to what the server answers.
        {"server unreachable", [] { ::setenv("QUARVELTOOL_PACKAGE_SERVER", "http://127.0.0.1:1", 1); },
         "Installing Tindrel Sketch plugin failed with unknown error "},
    };
    for (const auto& testCase : cases) {
        installCopy("1.0.0");
        testCase.serve();
        auto run = runTool({"install", "--tindrel"});

        EXPECT_EQ(run.exitStatus, 0) << testCase.label;
        auto start = R"({"success":false,"body":)" + fallbackBody + R"(,"logs":[{"type":"error","message":")" +
                     testCase.messageStart;
        EXPECT_EQ(run.standardOutput.substr(0, start.size()), start) << testCase.label << "\n" << run.standardOutput;
        EXPECT_TRUE(run.standardOutput.ends_with(R"(","detail":""}]})"
                                                 "\n"))
            << testCase.label;
        EXPECT_EQ(installedVersion(), tindrelManifest("1.0.0")) << testCase.label;
    }
}
