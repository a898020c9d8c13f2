#include "cli/ProcessLimit.hpp"
#include "cli/StoppableToolRun.hpp"
#include "cli/ToolRun.hpp"

#include "QuarvelTool/FakeSketchToolControl.hpp"
#include "QuarvelTool/LoopbackPackageServer.hpp"
#include "QuarvelTool/RefusedArchives.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "QuarvelTool/ZipArchive.hpp"
#include "Support/CorpusDocument.hpp"
#include "Support/PropertyListFixture.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <regex>

using cli::runTool;
using fixture::Plist;
using quarveltool::testing::FakeSketchToolControl;

namespace {

namespace fs = std::filesystem;

const std::string bundleName = "Brevon Tindrel.sketchplugin";
const std::string failurePrefix = "Dumping Sketch file failed with error ";
const std::string uuidPattern = "[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}";

// The envelope's body as flat texts ("metadata.detachMethod"), and its records as "type: message".
struct Envelope {
    bool success = false;
    std::map<std::string, std::string> body;
    std::vector<std::string> logs;
};

void flatten(const platform::json::Decoder& decoder, const std::string& prefix,
             std::map<std::string, std::string>& texts) {
    auto keys = decoder.container();
    for (auto key : keys.allKeys()) {
        auto value = keys.decoder(key);
        if (value.kind() == platform::json::ValueKind::object) {
            flatten(value, prefix + std::string(key) + ".", texts);
        } else {
            texts[prefix + std::string(key)] = value.decodeString();
        }
    }
}

Envelope readEnvelope(const cli::ToolRun& run) {
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(std::count(run.standardOutput.begin(), run.standardOutput.end(), '\n'), 1) << run.standardOutput;
    Envelope envelope;
    platform::json::Reader reader;
    auto keys = reader.parse(run.standardOutput, {}).container();
    envelope.success = keys.decode<bool>("success");
    flatten(keys.decoder("body"), "", envelope.body);
    auto logs = keys.nestedUnkeyedContainer("logs");
    while (!logs.isAtEnd()) {
        auto log = logs.nestedContainer();
        EXPECT_EQ(log.decode<std::string>("detail"), "");
        envelope.logs.push_back(log.decode<std::string>("type") + ": " + log.decode<std::string>("message"));
    }
    return envelope;
}

// The files below the folder, relative to it, sorted.
std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path().lexically_relative(folder).string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The names in the folder, sorted.
std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

fixture::ZipArchive sketchDocument(const std::string& name) {
    return fixture::ZipArchive()
        .file("document.json", R"({"_class":"document","name":")" + name + R"("})")
        .file("pages/P1.json", R"({"_class":"page","do_objectID":"P1"})")
        .file("pages/P2.json", R"({"_class":"page","do_objectID":"P2"})")
        .file("meta.json", R"({"appVersion":"100"})")
        .file("user.json", "{}")
        .folder("previews/")
        .file("previews/preview.png", "png")
        .file("images/0123.png", "png");
}

const std::vector<std::string> unpackedMembers{"document.json", "pages/P1.json", "pages/P2.json"};

std::string legacyDocumentMessage(const fs::path& document) {
    return "The document “" + document.string() +
           "” was saved by a Sketch version before 43, as an SQLite database rather than a zip archive. Open it in a "
           "newer Sketch and save it again.";
}

// One environment of its own per test: the fake sketchtool, the tool's folders and the documents.
class DumpCommand : public ::testing::Test {
protected:
    FakeSketchToolControl control;
    fixture::TemporaryFolder folder;
    fs::path document = folder / "Design" / "App.sketch";
    fs::path temporaryCopy = folder / "Design" / "App copy.sketch";
    fs::path detachedDocument = folder / "detached.sketch";
    fs::path temporaryDirectory = folder / "dump";
    fs::path bundle = folder / "data" / "io.quarvel.quarvelTool" / bundleName;

    void SetUp() override {
        if (auto reason = cli::whyRenameFlagsCannotBeRefused()) {
            GTEST_SKIP() << *reason;
        }
        saveAndSet("XDG_DATA_HOME", (folder / "data").string());
        saveAndSet("TMPDIR", (folder / "tmp").string());
        fs::create_directories(document.parent_path());
        sketchDocument("original").write(document);
        sketchDocument("copy").write(temporaryCopy);
        sketchDocument("detached").write(detachedDocument);
        control.set("FAKE_SKETCHTOOL_DETACHED_DOCUMENT", detachedDocument.string());
    }

    void TearDown() override {
        for (const auto& [name, value] : savedEnvironment_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    void installPlugin() {
        fs::create_directories(bundle / "Contents" / "Sketch");
        platform::fs::writeFile(bundle / "Contents/Sketch/manifest.json", R"({"version":"1.0.0"})");
    }

    Plist directives(const std::string& version, const std::string& kind = "artboards") {
        return Plist::dictionary({
            {"path", Plist::text(document.string())},
            {"sketchtoolPath", Plist::text(FakeSketchToolControl::executable)},
            {"version", Plist::text(version)},
            {"type", Plist::text(kind)},
            {"artboardIds", Plist::array({Plist::text("A1"), Plist::text("A2")})},
            {"containsArtboard", Plist::boolean(true)},
        });
    }

    Envelope dump(const Plist& plist, const std::string& useSymbolInstanceNames = "false") {
        auto path = folder / "directives.plist";
        plist.write(path, fixture::PlistFormat::binary);
        return readEnvelope(runTool({"dump", temporaryDirectory.string(), path.string(), "--use-symbol-instance-names",
                                     useSymbolInstanceNames}));
    }

    void expectUnpacked(const Envelope& envelope, const std::string& documentName) {
        fs::path unzipPath = envelope.body.at("unzipPath");
        EXPECT_EQ(unzipPath.parent_path(), temporaryDirectory);
        EXPECT_TRUE(std::regex_match(unzipPath.filename().string(), std::regex(uuidPattern + "\\.unzip"))) << unzipPath;
        EXPECT_EQ(fs::status(unzipPath).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(filesBelow(unzipPath), unpackedMembers);
        EXPECT_EQ(platform::fs::readFile(unzipPath / "document.json"),
                  R"({"_class":"document","name":")" + documentName + R"("})");
    }

    // A failed run: its envelope's kind and message, and its last record naming the failure.
    void expectFailure(const Envelope& envelope, const std::string& kind, const std::string& description) {
        EXPECT_FALSE(envelope.success);
        EXPECT_EQ(envelope.body, (std::map<std::string, std::string>{{"kind", kind}, {"description", description}}));
        ASSERT_FALSE(envelope.logs.empty());
        EXPECT_TRUE(envelope.logs.back().starts_with("error: " + failurePrefix)) << envelope.logs.back();
    }

private:
    void saveAndSet(const std::string& name, const std::string& value) {
        const char* previous = std::getenv(name.c_str());
        savedEnvironment_.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment_;
};

TEST_F(DumpCommand, UnpacksColoursAndTextStylesRequestsWithoutDetaching) {
    for (const char* kind : {"colors", "textStyles"}) {
        SCOPED_TRACE(kind);
        auto path = folder / "directives.plist";
        directives("2025", kind).write(path, fixture::PlistFormat::xml);
        auto run = runTool({"dump", temporaryDirectory.string(), path.string(), "--use-symbol-instance-names", "true"});
        auto envelope = readEnvelope(run);
        ASSERT_TRUE(envelope.success) << run.standardOutput;
        expectUnpacked(envelope, "original");
        EXPECT_EQ(run.standardOutput, R"({"success":true,"body":{"filePath":")" + document.string() +
                                          R"(","sourceFilePath":")" + document.string() + R"(","unzipPath":")" +
                                          envelope.body.at("unzipPath") +
                                          R"(","metadata":{"sketchVersion":"2025","detachMethod":"none"}},"logs":[]})"
                                          "\n");
    }
    EXPECT_TRUE(control.recordedArguments().empty());
}

TEST_F(DumpCommand, ChoosesTheDetachMethodByTheSketchVersion) {
    installPlugin();
    struct Case {
        const char* version;
        const char* method;
    };
    for (const auto& c : {Case{"2025", "sketchtool"}, Case{"2025.1", "sketchtool"}, Case{"100", "tindrel"},
                          Case{"53", "tindrel"}, Case{"52.9", "none"}, Case{"52", "none"}}) {
        SCOPED_TRACE(c.version);
        auto runsBefore = control.recordedArguments().size();
        auto envelope = dump(directives(c.version), "true");
        ASSERT_TRUE(envelope.success) << envelope.logs.size();
        EXPECT_EQ(envelope.body.at("metadata.sketchVersion"), c.version);
        EXPECT_EQ(envelope.body.at("metadata.detachMethod"), c.method);
        EXPECT_EQ(envelope.body.at("sourceFilePath"), document.string());
        EXPECT_TRUE(envelope.logs.empty());
        auto runs = control.recordedArguments();
        if (std::string(c.method) == "none") {
            EXPECT_EQ(envelope.body.at("filePath"), document.string());
            EXPECT_EQ(runs.size(), runsBefore);
            expectUnpacked(envelope, "original");
            continue;
        }
        fs::path filePath = envelope.body.at("filePath");
        EXPECT_EQ(filePath.parent_path(), temporaryDirectory);
        EXPECT_TRUE(std::regex_match(filePath.filename().string(), std::regex(uuidPattern + "\\.sketch")));
        expectUnpacked(envelope, "detached");
        ASSERT_EQ(runs.size(), runsBefore + 1);
        auto found = std::find_if(runs.begin(), runs.end(), [&](const auto& arguments) {
            return std::find(arguments.begin(), arguments.end(), "--output=" + filePath.string()) != arguments.end() ||
                   (arguments.size() > 3 && arguments[3].find(filePath.string()) != std::string::npos);
        });
        ASSERT_NE(found, runs.end());
        if (std::string(c.method) == "sketchtool") {
            EXPECT_EQ(*found, (std::vector<std::string>{"detach", document.string(), "--output=" + filePath.string()}));
        } else {
            EXPECT_EQ(*found, (std::vector<std::string>{
                                  "run", bundle.string(), "runAction",
                                  R"(--context={"action":{"identifier":"detachSymbolInstances","filePath":")" +
                                      document.string() + R"(","outputFilePath":")" + filePath.string() +
                                      R"(","artboardIdentifiers":["A1","A2"],"useSymbolInstanceNames":true}})",
                                  "--without-activating"}));
        }
    }
}

TEST_F(DumpCommand, DetachesTheTemporaryCopyWhenTheDirectivesNameOne) {
    installPlugin();
    for (const char* version : {"2025", "60"}) {
        SCOPED_TRACE(version);
        auto envelope = dump(directives(version).with("temporaryPath", Plist::text(temporaryCopy.string())));
        ASSERT_TRUE(envelope.success);
        EXPECT_EQ(envelope.body.at("sourceFilePath"), document.string());
        expectUnpacked(envelope, "detached");
        if (std::string(version) == "60") {
            // The plugin writes the detached document over the temporary copy, and that is what is unpacked.
            EXPECT_EQ(envelope.body.at("filePath"), temporaryCopy.string());
            continue;
        }
        auto runs = control.recordedArguments();
        EXPECT_NE(std::find(runs.begin(), runs.end(),
                            std::vector<std::string>{"detach", temporaryCopy.string(),
                                                     "--output=" + envelope.body.at("filePath")}),
                  runs.end());
    }
}

TEST_F(DumpCommand, InstallsTheTindrelPluginBeforeItsFirstDetach) {
    fixture::LoopbackPackageServer server;
    server.serveTindrelRelease(
        "2.1.0",
        fixture::ZipArchive().file(bundleName + "/Contents/Sketch/manifest.json", R"({"version":"2.1.0"})").bytes());
    control.set("FAKE_SKETCHTOOL_STANDARD_OUTPUT",
                "\n{\"logs\":[{\"type\":\"debug\",\"message\":\"Detached 2 artboards\",\"detail\":\"A1, A2\"}]}\n");
    auto envelope = dump(directives("99.1"));
    ASSERT_TRUE(envelope.success);
    EXPECT_EQ(envelope.body.at("metadata.detachMethod"), "tindrel");
    EXPECT_TRUE(fs::exists(bundle / "Contents/Sketch/manifest.json"));
    EXPECT_EQ(server.requestedPaths(),
              (std::vector<std::string>{"/tindrel-sketch-plugin/latest/metadata.json",
                                        "/tindrel-sketch-plugin/latest/brevon-tindrel-sketch-plugin.zip"}));
    ASSERT_EQ(envelope.logs.size(), 2u);
    EXPECT_EQ(
        envelope.logs[1],
        "debug: Detaching symbol instances via Sketch tindrel plugin printed debug: Detached 2 artboards - A1, A2");

    // A copy whose version can be read is used as it is.
    EXPECT_TRUE(dump(directives("99.1")).success);
    EXPECT_EQ(server.requestedPaths().size(), 2u);
}

TEST_F(DumpCommand, ReportsEachFailureWithItsKindAndMessage) {
    const std::string unusual = "Exporting artboards failed with an unusual error.";
    const std::string extracting = "Extracting Sketch document and library documents failed with an unusual error.";
    fixture::LoopbackPackageServer server;
    auto unreachable = [] {
        fixture::LoopbackPackageServer closed;
        return closed.baseURL();
    }();

    struct Case {
        const char* name;
        std::function<Plist()> prepare;
        std::string kind;
        std::string description;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"package server unreachable",
         [&] {
             ::setenv("QUARVELTOOL_PACKAGE_SERVER", unreachable.c_str(), 1);
             return directives("60");
         },
         "processManager", unusual, "Requesting " + unreachable},
        {"archive answered with 404",
         [&] {
             ::setenv("QUARVELTOOL_PACKAGE_SERVER", server.baseURL().c_str(), 1);
             server.serve("/tindrel-sketch-plugin/latest/metadata.json", {200, R"({"version":"1.0.0"})"});
             return directives("60");
         },
         "processManager", unusual, "downloadingVersion(Optional(The server answered "},
        {"plugin reports an error",
         [&] {
             installPlugin();
             control.set("FAKE_SKETCHTOOL_STANDARD_OUTPUT",
                         "\n{\"logs\":[{\"type\":\"error\",\"message\":\"No artboards.\",\"detail\":\"none\"}]}\n");
             return directives("60");
         },
         "tindrelPlugin", "No artboards.", "havingError(message: \"No artboards.\", detail: \"none\")"},
        {"sketchtool detach fails",
         [&] {
             control.set("FAKE_SKETCHTOOL_EXIT_STATUS", "1");
             return directives("2025");
         },
         "processManager", extracting, "Error Domain=io.quarvel.osx.errorDomain.ProcessManager"},
        {"document not a zip",
         [&] {
             control.set("FAKE_SKETCHTOOL_EXIT_STATUS", "0");
             platform::fs::writeFile(document, "SQLite format 3");
             return directives("52");
         },
         "processManager", extracting, "Error Domain=io.quarvel.osx.errorDomain.ProcessManager"},
        {"document of Sketch before 43",
         [&] {
             platform::fs::writeFile(document, std::string("SQLite format 3\0\x10\0\x01\x01", 20));
             return directives("52");
         },
         "fileManager", legacyDocumentMessage(document), legacyDocumentMessage(document)},
        {"directives without a document", [&] { return directives("52").without("path"); }, "sketchDirectives",
         "Collecting data from the Sketch plugin failed with an error.", "invalidData"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto envelope = dump(c.prepare());
        expectFailure(envelope, c.kind, c.description);
        EXPECT_NE(envelope.logs.back().find(c.logged), std::string::npos) << envelope.logs.back();
    }
    std::vector<std::string> unzipFolders;
    for (const auto& entry : fs::directory_iterator(temporaryDirectory)) {
        if (entry.path().extension() == ".unzip") {
            unzipFolders.push_back(entry.path().string());
        }
    }
    // The document that is not a zip got as far as unpacking, and its unzip folder went with the failure.
    EXPECT_TRUE(unzipFolders.empty());
}

TEST_F(DumpCommand, ASignalLeavesNoPartOfTheDetachedOrTheUnpackedDocument) {
    // Many pages, so that unzip takes a while to unpack them.
    auto large = fixture::ZipArchive().file("document.json", R"({"_class":"document","name":"large"})");
    std::vector<std::string> members{"document.json"};
    for (int page = 1000; page < 1300; ++page) {
        auto name = "pages/P" + std::to_string(page) + ".json";
        large.file(name, R"({"_class":"page","name":")" + std::string(20'000, 'x') + R"("})");
        members.push_back(name);
    }
    large.write(document);
    large.write(detachedDocument);
    struct Moment {
        const char* name;
        // "2025" detaches through sketchtool, "52" unpacks the document itself.
        const char* version;
        bool whileSketchtoolRuns;
        int signalNumber;
        // A folder the dump makes for itself inside the temporary folder, or none.
        const char* madeFolder;
    };
    // Last the ones that hold every sketchtool run from then on.
    const Moment moments[] = {
        {"the unpacked folder of a detached document is made", "2025", false, SIGINT, ""},
        {"the unpacked folder of the document is made", "52", false, SIGHUP, ""},
        {"sketchtool has written the detached document", "2025", true, SIGTERM, ""},
        {"sketchtool has written into a folder the dump made", "2025", true, SIGTERM, "made/by/dump"},
    };
    auto directivesFile = folder / "directives.plist";
    bool holdsRuns = false;
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.name);
        fs::remove_all(temporaryDirectory);
        fs::create_directories(temporaryDirectory);
        directives(moment.version).write(directivesFile, fixture::PlistFormat::binary);
        if (moment.whileSketchtoolRuns && !holdsRuns) {
            control.holdRunsAfterWriting();
            holdsRuns = true;
        }
        cli::FolderChanges changes(temporaryDirectory);
        auto dumpFolder = temporaryDirectory / moment.madeFolder;
        cli::StoppableToolRun tool(
            {"dump", dumpFolder.string(), directivesFile.string(), "--use-symbol-instance-names", "false"});
        if (moment.whileSketchtoolRuns) {
            // The tool waits for the held sketchtool run: the signal finds it there, however late it comes.
            control.awaitStart();
            EXPECT_EQ(entriesOf(dumpFolder).size(), 1u) << "the detached document";
        } else {
            ASSERT_TRUE(changes.awaitChanges(1, [](const std::string& name) { return name.ends_with(".unzip"); }));
            tool.stop();
        }

        cli::expectEndedByOrComplete(tool.endBy(moment.signalNumber), moment.signalNumber);

        EXPECT_EQ(platform::fs::readFile(document), large.bytes());
        // Nothing is left, not even the folder the dump made, or, when the run had completed its output before the
        // freeze, all of it.
        if (!fs::exists(dumpFolder)) {
            EXPECT_TRUE(fs::is_empty(temporaryDirectory));
            continue;
        }
        auto left = entriesOf(dumpFolder);
        EXPECT_TRUE(!left.empty() || std::string(moment.madeFolder).empty()) << "the made folder was left";
        if (!left.empty()) {
            // Told apart by what they are: both names are random.
            std::vector<fs::path> folders;
            std::vector<fs::path> files;
            for (const auto& name : left) {
                (fs::is_directory(dumpFolder / name) ? folders : files).push_back(dumpFolder / name);
            }
            ASSERT_EQ(folders.size(), 1u) << "the unpacked folder";
            EXPECT_EQ(filesBelow(folders.front()), members) << folders.front();
            bool detaches = moment.version == std::string("2025");
            ASSERT_EQ(files.size(), detaches ? 1u : 0u) << "the detached document";
            if (detaches) {
                EXPECT_EQ(platform::fs::readFile(files.front()), large.bytes()) << files.front();
            }
        }
    }
}

// A 1 MB document whose "document.json" expands to 1 GiB: refused before anything is unpacked.
TEST_F(DumpCommand, RefusesADecompressionBombWithoutUnpackingIt) {
    fixture::ArchiveForge({fixture::deflatedZerosMember("document.json", 1024),
                           fixture::forgedFile("pages/P1.json", "{}", fixture::storedMethod)})
        .forge()
        .write(document);
    auto envelope = dump(directives("52"));

    ASSERT_FALSE(envelope.success);
    EXPECT_EQ(envelope.body.at("kind"), "fileManager");
    EXPECT_NE(envelope.body.at("description").find("far more than any document needs"), std::string::npos)
        << envelope.body.at("description");
    EXPECT_TRUE(fs::is_empty(temporaryDirectory));
}

// Every kind of archive that careful readers could read otherwise is refused before unzip runs: nothing is unpacked.
TEST_F(DumpCommand, RefusesEveryArchiveThatCarefulReadersCouldReadOtherwise) {
    const std::string refusal = "The document “" + document.string() +
                                "” is not unpacked: its table of contents is damaged, or its document files are stored "
                                "in an unknown way.";
    for (const auto& refused : fixture::refusedArchives()) {
        SCOPED_TRACE(refused.kind);
        refused.forge().write(document);
        auto envelope = dump(directives("52"));
        expectFailure(envelope, "fileManager", refusal);
        EXPECT_EQ(envelope.logs.back(), "error: " + failurePrefix + refusal);
        EXPECT_TRUE(fs::is_empty(temporaryDirectory));
    }
}

// Unzip writes no file past the tool's limit on file sizes, which the archive's bound lowers further: where a member
// expands past it, unzip is ended, the run fails, and no part of the unpacked folder stays.
TEST_F(DumpCommand, AMemberThatExpandsPastTheLimitOnFileSizesFailsTheRunAndLeavesNoPartOfTheFolder) {
    fixture::ZipArchive()
        .file("document.json", R"({"_class":"document","name":")" + std::string(64 << 10, 'x') + R"("})")
        .file("pages/P1.json", R"({"_class":"page","do_objectID":"P1"})")
        .write(document);
    std::optional<Envelope> envelope;
    {
        fixture::ProcessLimit fileSize(RLIMIT_FSIZE, 16 << 10);
        envelope = dump(directives("52"));
    }
    expectFailure(*envelope, "processManager",
                  "Extracting Sketch document and library documents failed with an unusual error.");
    EXPECT_TRUE(fs::is_empty(temporaryDirectory));
}

TEST_F(DumpCommand, DumpsEveryDocumentOfTheCorpusWithSketch52) {
    auto documents = testsupport::corpusDocuments();
    if (documents.empty()) {
        GTEST_SKIP() << "The outside corpus is absent: " << QUARVEL_CORPUS_DIR;
    }
    for (const auto& corpusDocument : documents) {
        SCOPED_TRACE(corpusDocument.filename().string());
        document = corpusDocument;
        auto envelope = dump(directives("52"));
        if (!testsupport::isZipArchive(document)) {
            expectFailure(envelope, "fileManager", legacyDocumentMessage(document));
            EXPECT_EQ(envelope.logs.back(), "error: " + failurePrefix + legacyDocumentMessage(document));
            continue;
        }
        ASSERT_TRUE(envelope.success);
        EXPECT_EQ(envelope.body.at("filePath"), document.string());
        EXPECT_EQ(envelope.body.at("metadata.detachMethod"), "none");
        auto files = filesBelow(envelope.body.at("unzipPath"));
        EXPECT_NE(std::find(files.begin(), files.end(), "document.json"), files.end());
        EXPECT_GT(files.size(), 1u);
        for (const auto& file : files) {
            EXPECT_TRUE(file == "document.json" || (file.starts_with("pages/") && file.ends_with(".json"))) << file;
        }
    }
}

} // namespace
