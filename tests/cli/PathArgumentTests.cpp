/*
 * Runs the command-line tool with paths that are hard to resolve, and checks where each run ends
 * up. One table holds the places where a command takes a path, as an argument or as an entry of
 * the directives file; a second holds the path values, and the test crosses the two. Before a run
 * the shared temporary folder is brought back to its baseline, the value is put into the arguments
 * or the directives, and the folder is listed. Afterwards the run's envelope, that listing and the
 * record of sketchtool runs show whether the tool used the right place or failed without leaving
 * traces.
 */
#include "cli/ToolRun.hpp"

#include "QuarvelTool/ExportModelFixture.hpp"
#include "QuarvelTool/FakeSketchToolControl.hpp"
#include "QuarvelTool/ScopedEnvironment.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "QuarvelTool/ZipArchive.hpp"
#include "Support/PropertyListFixture.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

using cli::runTool;
using fixture::Plist;
using quarveltool::testing::FakeSketchToolControl;

namespace {

namespace fs = std::filesystem;

// Expected of the install row alone. The text holds no "{}", so it is the same for each path
// value.
const std::string unusual = "Exporting artboards failed with an unusual error.";
const std::string unreadableDirectives = "Collecting data from the Sketch plugin failed with an error.";

// Compared with the tool's description for equality, so quotes, line breaks and emoji have to
// match exactly. The name may be "{}", which stays in the text until the test loop puts the
// value's last component there.
std::string copyingFailed(const std::string& name) {
    return "Copying \u201C" + name +
           "\u201D to a temporary directory failed.\n\n\u261D\uFE0F Make sure that you have access to the file or try "
           "disabling unused libraries.";
}

// Serves both as the expectation in a table row and as what failureOf reads from a run, so the two
// can be compared field by field.
struct Failure {
    std::string kind;
    std::string description;
    std::string errorMessage;
};

// The failure body of the envelope and the message of its last record; nothing for a success.
Failure failureOf(const cli::ToolRun& run) {
    // A failure that the tool reports in its envelope still ends with exit status 0; another
    // status is recorded here, and the output is read all the same.
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    platform::json::Reader reader;
    auto envelope = reader.parse(run.standardOutput, {}).container();
    // An unexpected success is recorded once and gives back empty fields, since the body of a
    // success need not have the keys decoded below.
    if (envelope.decode<bool>("success")) {
        ADD_FAILURE() << "succeeded: " << run.standardOutput;
        return {};
    }
    auto body = envelope.nestedContainer("body");
    auto logs = envelope.decode<std::vector<std::map<std::string, std::string>>>("logs");
    return {body.decode<std::string>("kind"), body.decode<std::string>("description"),
            logs.empty() ? "" : logs.back()["message"]};
}

// Runs the tool from a working folder that no longer exists, where a relative path can be made absolute no more.
cli::ToolRun runFromARemovedFolder(const std::vector<std::string>& arguments, const fs::path& parent) {
    auto removed = parent / "removed";
    // The folder is made anew on each call, because the previous call removed it. It is gone again
    // on return, so it does not show up when the caller compares folder listings.
    fs::create_directories(removed);
    // Has to be read before the removal: afterwards the system can no longer tell the working
    // folder.
    auto previous = fs::current_path();
    // The process enters the folder first and removes it second. A process can stay in a folder
    // that has been removed, and the tool is then started from there.
    fs::current_path(removed);
    fs::remove(removed);
    auto run = runTool(arguments);
    fs::current_path(previous);
    return run;
}

// The paths below the folder, relative to it.
std::set<std::string> pathsBelow(const fs::path& folder) {
    std::set<std::string> paths;
    // The iterator does not follow links to folders, so a link is listed as one entry without what
    // lies behind it.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        paths.insert(entry.path().lexically_relative(folder).string());
    }
    return paths;
}

// Removes what the earlier runs made below the folder.
void removeAllBut(const std::set<std::string>& kept, const fs::path& folder) {
    // The listing is complete before anything is removed, so no folder changes while it is being
    // walked. A folder sorts before its contents: once "output" is gone, removing "output/x" finds
    // nothing and is no error. Of a link, only the link itself goes, not its target. Only names
    // count here: a kept file whose content changed is not restored.
    for (const auto& path : pathsBelow(folder)) {
        if (!kept.contains(path)) {
            fs::remove_all(folder / path);
        }
    }
}

// Members are initialised in the order of their declaration: folder has to stand above the paths
// built from it, and zipDocument above colorsDirectives, which holds its path.
class PathArguments : public ::testing::Test {
protected:
    // Its record of sketchtool runs grows from run to run, so the test compares counts taken
    // before and after one.
    FakeSketchToolControl control;
    fixture::TemporaryFolder folder;
    fixture::ScopedEnvironment environment;
    fs::path document = folder / "App.sketch";
    fs::path modelsFile = folder / "parse_output.json";
    fs::path directivesFile = folder / "directives.plist";
    // Lies outside the temporary folder, so the clean-up between runs does not reach it; the row
    // that needs it elsewhere copies it.
    fs::path unzipFolder = fs::path(QUARVEL_EXAMPLES_DIR) / "sample";
    // A request without images, for dump and parse, naming a document that unpacks.
    fs::path zipDocument = folder / "Zipped.sketch";
    fs::path colorsDirectivesFile = folder / "colors.plist";
    Plist colorsDirectives = fixture::minimalDirectives("colors")
                                 .with("path", Plist::text(zipDocument.string()))
                                 .with("sketchtoolPath", Plist::text(FakeSketchToolControl::executable));
    Plist artboardsDirectives = fixture::artboardDirectives()
                                    .with("sketchtoolPath", Plist::text(FakeSketchToolControl::executable))
                                    .with("version", Plist::text("2025"));

    void SetUp() override {
        environment.set("HOME", (folder / "home").string());
        // Plain text and no archive, so it suits only the commands that do not unpack the
        // document; dump is given zipDocument instead.
        platform::fs::writeFile(document, "sketch");
        platform::fs::writeFile(modelsFile, fixture::modelsFile({fixture::ExportCollection("Home", "S1")}, {}));
        artboardsDirectives.write(directivesFile, fixture::PlistFormat::binary);
        colorsDirectives.write(colorsDirectivesFile, fixture::PlistFormat::binary);
        fixture::ZipArchive()
            .file("document.json", R"({"_class":"document"})")
            .file("pages/P1.json", R"({"_class":"page"})")
            .write(zipDocument);
        // Made before the test lists its baseline, so the Plugins folder outlasts the clean-up
        // while anything a run puts into it is removed.
        fs::create_directories(folder / "home/Library/Application Support/com.bohemiancoding.sketch3/Plugins");
    }
};

TEST_F(PathArguments, EveryPathIsResolvedAsTheSystemResolvesItAndOneThatNamesNoPlaceFailsWhereItIsUsed) {
    // For the system, "sym/L/../item" is "sym/real/item", since "L" leads to "sym/real/deep"; by its text, it would
    // be "sym/item".
    const auto linkTarget = folder / "sym" / "real" / "deep";
    fs::create_directories(linkTarget);
    fs::create_directory_symlink(linkTarget, folder / "sym" / "L");
    // Its parent exists but the item does not: it appears only when a row places something there
    // or the run makes it.
    const auto systemPlace = folder / "sym" / "real" / "item";
    // By its text "afile/.." would be the temporary folder itself, but the system refuses to step
    // through a file.
    platform::fs::writeFile(folder / "afile", "a file, not a folder");
    // Only named here and not yet written, so it is absent from the baseline and is written afresh
    // for each run that uses it.
    const auto pathsDirectivesFile = folder / "paths.plist";

    struct Case {
        const char* name;
        // "{}" stands for the path under test, unless it stands in the directives.
        std::vector<std::string> arguments;
        // The failure of a missing path, with "{}" for its last component; for an output folder, which is made when
        // it is missing, the failure of one that cannot be made; for a path of the directives, the failure naming its
        // entry. None for a path of the directives that the command does not use: it runs whatever the path is.
        std::optional<Failure> failure;
        // Puts what the path should name at a place; nothing for an output folder, which the run makes.
        std::function<void(const fs::path&)> place;
        // The key whose value in the directives is the path under test; the directives are written to
        // pathsDirectivesFile.
        std::string directivesKey = {};
        // Its presence decides where the value goes: with directives, the value is written under
        // directivesKey and the arguments stay as they are; without them, the argument "{}" is
        // replaced.
        std::optional<Plist> directives = std::nullopt;
    };
    const auto dumpOptions = std::vector<std::string>{"--use-symbol-instance-names", "false"};
    // Takes the paths in the order document, unpacked folder, directives, output folder, and puts
    // the verb before them and the options after them.
    auto parseArguments = [](std::vector<std::string> paths) {
        auto options = cli::ParseOptions{}.arguments();
        paths.insert(paths.begin(), "parse");
        paths.insert(paths.end(), options.begin(), options.end());
        return paths;
    };
    auto exportArguments = [](std::vector<std::string> paths) {
        paths.insert(paths.begin(), "export");
        paths.insert(paths.end(), {"--density-scale", "2", "--platform", "ios", "--jpg-quality", "0.8"});
        return paths;
    };
    auto writeText = [](const fs::path& place) { platform::fs::writeFile(place, "sketch"); };
    auto writeZipDocument = [this](const fs::path& place) { fs::copy_file(zipDocument, place); };
    auto writeColorsDirectives = [this](const fs::path& place) { fs::copy_file(colorsDirectivesFile, place); };
    auto writeArtboardsDirectives = [this](const fs::path& place) { fs::copy_file(directivesFile, place); };
    // A link to the fake is enough, and the clean-up then removes the link and leaves the
    // executable alone.
    auto linkSketchtool = [](const fs::path& place) { fs::create_symlink(FakeSketchToolControl::executable, place); };
    // An empty function tests as false, so the loop places nothing, and the later check that the
    // place exists shows that the run made it.
    const std::function<void(const fs::path&)> madeByTheRun;
    auto output = (folder / "output").string();
    auto paths = pathsDirectivesFile.string();
    const std::string dumpPrefix = "Dumping Sketch file failed with error ";
    const std::string parsePrefix = "Parsing Sketch file failed with error ";
    const std::string exportPrefix = "Exporting assets from Sketch file failed with error ";
    const std::string directivesPrefix = "Parsing Sketch directives file failed with error ";
    auto missingFile = [](const std::string& prefix) {
        return Failure{"fileManager", copyingFailed("{}"), prefix + "Resolving the path"};
    };
    // The description names the entry and not the path, so it has no "{}" and stays the same for
    // each value.
    auto entryNamingNoPlace = [](const std::string& prefix, const std::string& key) {
        return Failure{"fileManager", "The entry \u201C" + key + "\u201D of the directives file names no place.",
                       prefix + "Resolving the path"};
    };
    // Without a failure, a row has to succeed for each value, even for the empty path.
    const std::optional<Failure> unused;
    // The test makes no Absent.sketch: in the row that succeeds, the archive to unpack is the one
    // placed at temporaryPath.
    auto detachingDirectives = artboardsDirectives.with("path", Plist::text((folder / "Absent.sketch").string()));
    // A row without directives has exactly one "{}" among its arguments; a row with them passes
    // pathsDirectivesFile. The same entry may fail in one command and go unused in another:
    // "sketchtoolPath" fails for dump, export and directives, but not for parse or for directives
    // with --type.
    const Case cases[] = {
        {"dump temporary folder",
         {"dump", "{}", colorsDirectivesFile.string(), dumpOptions[0], dumpOptions[1]},
         missingFile(dumpPrefix),
         madeByTheRun},
        {"dump directives",
         {"dump", output, "{}", dumpOptions[0], dumpOptions[1]},
         Failure{"sketchDirectives", unreadableDirectives, dumpPrefix + "invalidData"},
         writeColorsDirectives},
        {"dump document in the directives",
         {"dump", output, paths, dumpOptions[0], dumpOptions[1]},
         entryNamingNoPlace(dumpPrefix, "path"),
         writeZipDocument,
         "path",
         colorsDirectives},
        {"dump temporary copy in the directives, detaching nothing",
         {"dump", output, paths, dumpOptions[0], dumpOptions[1]},
         unused,
         writeZipDocument,
         "temporaryPath",
         colorsDirectives},
        {"dump temporary copy in the directives, detaching it",
         {"dump", output, paths, dumpOptions[0], dumpOptions[1]},
         entryNamingNoPlace(dumpPrefix, "temporaryPath"),
         writeZipDocument,
         "temporaryPath",
         detachingDirectives},
        {"dump sketchtool in the directives",
         {"dump", output, paths, dumpOptions[0], dumpOptions[1]},
         entryNamingNoPlace(dumpPrefix, "sketchtoolPath"),
         linkSketchtool,
         "sketchtoolPath",
         colorsDirectives},
        {"parse document", parseArguments({"{}", unzipFolder.string(), colorsDirectivesFile.string(), output}),
         missingFile(parsePrefix), writeText},
        {"parse unpacked folder", parseArguments({document.string(), "{}", colorsDirectivesFile.string(), output}),
         Failure{"fileManager", copyingFailed("document.json"), parsePrefix + "Resolving the path"},
         [this](const fs::path& place) { fs::copy(unzipFolder, place, fs::copy_options::recursive); }},
        {"parse directives", parseArguments({document.string(), unzipFolder.string(), "{}", output}),
         Failure{"sketchDirectives", unreadableDirectives, parsePrefix + "invalidData"}, writeColorsDirectives},
        {"parse output folder",
         parseArguments({document.string(), unzipFolder.string(), colorsDirectivesFile.string(), "{}"}),
         missingFile(parsePrefix), madeByTheRun},
        {"parse document in the directives", parseArguments({document.string(), unzipFolder.string(), paths, output}),
         unused, writeZipDocument, "path", colorsDirectives},
        {"parse sketchtool in the directives", parseArguments({document.string(), unzipFolder.string(), paths, output}),
         unused, linkSketchtool, "sketchtoolPath", colorsDirectives},
        {"export document", exportArguments({"{}", modelsFile.string(), directivesFile.string(), output}),
         missingFile(exportPrefix), writeText},
        {"export models file", exportArguments({document.string(), "{}", directivesFile.string(), output}),
         missingFile(exportPrefix), [this](const fs::path& place) { fs::copy_file(modelsFile, place); }},
        {"export directives", exportArguments({document.string(), modelsFile.string(), "{}", output}),
         Failure{"sketchDirectives", unreadableDirectives, exportPrefix + "invalidData"}, writeArtboardsDirectives},
        {"export output folder",
         exportArguments({document.string(), modelsFile.string(), directivesFile.string(), "{}"}),
         missingFile(exportPrefix), madeByTheRun},
        {"export document in the directives", exportArguments({document.string(), modelsFile.string(), paths, output}),
         unused, writeText, "path", artboardsDirectives},
        {"export sketchtool in the directives",
         exportArguments({document.string(), modelsFile.string(), paths, output}),
         entryNamingNoPlace(exportPrefix, "sketchtoolPath"), linkSketchtool, "sketchtoolPath", artboardsDirectives},
        {"install plugin",
         {"install", "--plugin-path", "{}"},
         Failure{"processManager", unusual, "Reading plugin version from plugin path failed"},
         [](const fs::path& place) {
             fs::create_directories(place / "Contents" / "Sketch");
             platform::fs::writeFile(place / "Contents" / "Sketch" / "manifest.json", R"({"version":"1.0"})");
         }},
        {"directives",
         {"directives", "{}"},
         Failure{"sketchDirectives", unreadableDirectives, directivesPrefix + "invalidData"},
         writeColorsDirectives},
        {"directives document in the directives",
         {"directives", paths},
         entryNamingNoPlace(directivesPrefix, "path"),
         writeText,
         "path",
         colorsDirectives},
        {"directives sketchtool in the directives",
         {"directives", paths},
         entryNamingNoPlace(directivesPrefix, "sketchtoolPath"),
         linkSketchtool,
         "sketchtoolPath",
         colorsDirectives},
        {"kind of the directives, with the sketchtool in them",
         {"directives", "--type", paths},
         unused,
         linkSketchtool,
         "sketchtoolPath",
         colorsDirectives},
    };
    struct Value {
        const char* name;
        std::string path;
        // The last component that a failure naming the path names.
        std::string lastComponent;
        // "relative/item" could be made absolute from a working folder that exists, so this value
        // needs the removed one to fail.
        bool runsFromARemovedFolder;
        // A path through the link names the place the link leads to; the others name no place.
        bool namesThePlaceOfTheLink;
    };
    // Joining with "/" keeps ".." as written, so the tool receives the path unresolved. Shortened
    // by its text, "missing/../item" would be "item" in the temporary folder, a place that could
    // be made; the system fails at "missing".
    const Value values[] = {
        {"empty", "", "", false, false},
        {"relative to a removed working folder", "relative/item", "item", true, false},
        {"\u201C..\u201D after a file", (folder / "afile/..").string(), "..", false, false},
        {"\u201C..\u201D after a file, then a name", (folder / "afile/../item").string(), "item", false, false},
        {"\u201C..\u201D after a missing folder", (folder / "missing/../item").string(), "item", false, false},
        {"\u201C..\u201D after a link", (folder / "sym/L/../item").string(), "item", false, true},
    };
    // Has to follow the making of the links and files above and precede the first run, since
    // whatever is not listed here is removed before each run.
    const auto baseline = pathsBelow(folder.path());
    for (const auto& c : cases) {
        for (const auto& value : values) {
            SCOPED_TRACE(std::string(c.name) + ", " + value.name);
            // Cleaning at the start of a round, not at its end, also covers the rounds that leave
            // through continue.
            removeAllBut(baseline, folder.path());
            if (value.namesThePlaceOfTheLink && c.place) {
                c.place(systemPlace);
            }
            auto arguments = c.arguments;
            if (c.directives) {
                c.directives->with(c.directivesKey, Plist::text(value.path))
                    .write(pathsDirectivesFile, fixture::PlistFormat::binary);
            } else {
                // Replaces only an argument that is "{}" as a whole, not one that merely contains
                // it.
                std::replace(arguments.begin(), arguments.end(), std::string("{}"), value.path);
            }
            // Listed after the item and the directives are in place, so that any difference later
            // comes from the run.
            auto before = pathsBelow(folder.path());
            auto sketchtoolRuns = control.recordedArguments().size();
            auto run =
                value.runsFromARemovedFolder ? runFromARemovedFolder(arguments, folder.path()) : runTool(arguments);

            // Success is due for two reasons: the path leads through the link to a real place, or
            // the command does not use the entry at all.
            if (value.namesThePlaceOfTheLink || !c.failure) {
                EXPECT_EQ(run.exitStatus, 0) << run.standardError;
                // The exit status alone would not tell, as a failure reported in the envelope also
                // ends with 0.
                EXPECT_TRUE(run.standardOutput.starts_with(R"({"success":true,)")) << run.standardOutput;
                // Reads as "if the value goes through the link, the place exists"; for the other
                // values it holds without looking.
                EXPECT_TRUE(!value.namesThePlaceOfTheLink || fs::exists(systemPlace));
                EXPECT_FALSE(fs::exists(folder / "sym" / "item")) << "nothing goes where the text leads";
                // The checks below read c.failure, which may be empty here, and expect an
                // unchanged folder, which a successful run need not leave.
                continue;
            }
            auto failure = failureOf(run);
            auto description = c.failure->description;
            // For "missing/../item" the slot in the quotes becomes "item"; for the empty path
            // nothing is left between them.
            if (auto slot = description.find("{}"); slot != std::string::npos) {
                description.replace(slot, 2, value.lastComponent);
            }
            EXPECT_EQ(failure.kind, c.failure->kind);
            EXPECT_EQ(failure.description, description);
            // Only the start is compared, for example "Parsing Sketch file failed with error
            // Resolving the path"; what follows it is left open.
            EXPECT_TRUE(failure.errorMessage.starts_with(c.failure->errorMessage)) << failure.errorMessage;
            EXPECT_EQ(pathsBelow(folder.path()), before) << "nothing is written";
            EXPECT_EQ(control.recordedArguments().size(), sketchtoolRuns) << "no sketchtool runs";
        }
    }
}

} // namespace
