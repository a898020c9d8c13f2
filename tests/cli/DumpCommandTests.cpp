#include "cli/DumpCommandFixture.hpp"
#include "cli/ProcessLimit.hpp"
#include "cli/StoppableToolRun.hpp"
#include "cli/ToolRun.hpp"

#include "QuarvelTool/FakeSketchToolControl.hpp"
#include "QuarvelTool/LoopbackPackageServer.hpp"
#include "QuarvelTool/RefusedArchives.hpp"
#include "QuarvelTool/ScopedEnvironment.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "QuarvelTool/ZipArchive.hpp"
#include "Support/CoreFiles.hpp"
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
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utility>

using cli::runTool;
using fixture::Plist;
using quarveltool::testing::FakeSketchToolControl;

namespace {

using namespace dumptest;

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
    fixture::ClosedLoopbackPort closed;
    auto unreachable = closed.baseURL();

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
         "fileManager", noArchiveMessage(document), noArchiveMessage(document)},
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
        ASSERT_NO_FATAL_FAILURE(expectFailure(envelope, c.kind, c.description));
        EXPECT_NE(envelope.logs.back().find(c.logged), std::string::npos) << envelope.logs.back();
    }
    std::vector<std::string> unzipFolders;
    for (const auto& entry : fs::directory_iterator(temporaryDirectory)) {
        if (entry.path().extension() == ".unzip") {
            unzipFolders.push_back(entry.path().string());
        }
    }
    // The document that is not a zip was refused before any unzip folder was made.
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
        {"the unpacked folder of the document is made, then SIGQUIT", "52", false, SIGQUIT, ""},
        {"sketchtool has written the detached document", "2025", true, SIGTERM, ""},
        {"sketchtool has written the detached document, then SIGQUIT", "2025", true, SIGQUIT, ""},
        {"sketchtool has written into a folder the dump made", "2025", true, SIGTERM, "made/by/dump"},
    };
    // The tool's working folder, and so its children's, where a core file would be left.
    fixture::CoreFilesAllowed coreFiles;
    auto workingFolder = folder / "working";
    fs::create_directories(workingFolder);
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
            {"dump", dumpFolder.string(), directivesFile.string(), "--use-symbol-instance-names", "false"},
            {.workingDirectory = workingFolder});
        if (moment.whileSketchtoolRuns) {
            // The tool waits for the held sketchtool run: the signal finds it there, however late it comes.
            control.awaitStart();
            EXPECT_EQ(entriesOf(dumpFolder).size(), 1u) << "the detached document";
        } else {
            ASSERT_TRUE(changes.awaitChanges(1, [](const std::string& name) { return name.ends_with(".unzip"); }));
            tool.stop();
        }

        cli::expectEndedByOrComplete(tool.endBy(moment.signalNumber), moment.signalNumber);
        EXPECT_TRUE(fs::is_empty(workingFolder)) << "a core file";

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
    if (!fixture::isCoreFileLeftOnQuit(workingFolder)) {
        GTEST_SKIP() << fixture::whyNoCoreFileShows;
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
        if (!refused.isRefusedByDump) {
            continue;
        }
        SCOPED_TRACE(refused.kind);
        refused.forge().write(document);
        auto envelope = dump(directives("52"));
        ASSERT_NO_FATAL_FAILURE(expectFailure(envelope, "fileManager", refusal));
        EXPECT_EQ(envelope.logs.back(), "error: " + failurePrefix + refusal);
        ASSERT_EQ(envelope.logs.size(), 2u);
        EXPECT_TRUE(envelope.logs[0].starts_with(ruleRecord(refused.rule))) << envelope.logs[0];
        EXPECT_TRUE(fs::is_empty(temporaryDirectory));
    }
}

// unzip fails where a pattern it is given matches no member: the run says whether the document lacks its document.json
// at the top or its pages, or that names starting with "./" are why, and the log's advice names the likely cause.
TEST_F(DumpCommand, SaysWhichOfTheDocumentsMembersItLacks) {
    using fixture::forgedFile;
    using fixture::forgedFolder;
    using quarveltool::DocumentArchiveRule;
    const std::string prefix = "The document “" + document.string() + "” is not unpacked: ";
    const std::string noDocument = prefix +
                                   "it holds no document.json at its top. Most likely the document's folder was zipped "
                                   "in place of its contents, or its document.json is misspelt.";
    const std::string noPages = prefix +
                                "it holds no pages, no file under pages/ whose name ends in .json. Most likely its "
                                "pages folder was left out, as zip leaves out what folders hold unless it is given -r, "
                                "or its pages are misspelt.";
    const std::string namesFromDot = prefix +
                                     "its names start with “./”, and unzip extracts no document.json or page under "
                                     "such a name. It was most likely zipped as “.” from inside the document's "
                                     "folder: zip the files there by their names instead, as in “zip -r doc.sketch "
                                     "document.json meta.json pages”.";
    struct Case {
        const char* kind;
        std::vector<fixture::ForgedMember> members;
        const std::string& refusal;
        DocumentArchiveRule rule;
        const char* advice;
    };
    const Case cases[] = {
        {"the folder zipped",
         {forgedFolder("Sample/"), forgedFile("Sample/document.json", "{}"), forgedFile("Sample/pages/P1.json", "{}")},
         noDocument,
         DocumentArchiveRule::documentAtTop,
         "zipped in place of its contents"},
        {"a capital",
         {forgedFile("Document.json", "{}"), forgedFile("pages/P1.json", "{}")},
         noDocument,
         DocumentArchiveRule::documentAtTop,
         "zipped in place of its contents"},
        {"the files named without their folder",
         {forgedFile("document.json", "{}"), forgedFile("meta.json", "{}")},
         noPages,
         DocumentArchiveRule::documentPages,
         "unless it is given -r"},
        {"the pages folder without what it holds",
         {forgedFile("document.json", "{}"), forgedFile("meta.json", "{}"), forgedFolder("pages/")},
         noPages,
         DocumentArchiveRule::documentPages,
         "unless it is given -r"},
        {"misspelt pages",
         {forgedFile("document.json", "{}"), forgedFile("pages/P1.JSON", "{}")},
         noPages,
         DocumentArchiveRule::documentPages,
         "or the pages are misspelt"},
        {"names from .",
         {forgedFolder("./"), forgedFile("./document.json", "{}"), forgedFolder("./pages/"),
          forgedFile("./pages/P1.json", "{}")},
         namesFromDot,
         DocumentArchiveRule::documentAtTop,
         "zip -r doc.sketch document.json meta.json pages"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        fixture::ArchiveForge(c.members).forge().write(document);
        auto envelope = dump(directives("52"));
        ASSERT_NO_FATAL_FAILURE(expectFailure(envelope, "fileManager", c.refusal));
        ASSERT_EQ(envelope.logs.size(), 2u);
        EXPECT_TRUE(envelope.logs[0].starts_with(ruleRecord(c.rule))) << envelope.logs[0];
        EXPECT_NE(envelope.logs[0].find(c.advice), std::string::npos) << envelope.logs[0];
        EXPECT_TRUE(fs::is_empty(temporaryDirectory));
    }
}

// A small archive whose document.json expands to 8 MiB of zeros, beside a page.
void writeArchiveExpandingToMegabytes(const fs::path& path) {
    fixture::ArchiveForge({fixture::deflatedZerosMember("document.json", 8),
                           fixture::forgedFile("pages/P1.json", "{}", fixture::storedMethod)})
        .forge()
        .write(path);
}

// The limit that dump gives unzip, whatever the tool's own: were the check to miss what an archive expands to (here a
// stand-in has unzip read another archive than the one checked), unzip stops at the first byte past the largest member
// the check counted, the run fails saying so, and no part of the unpacked folder stays.
TEST_F(DumpCommand, UnzipStopsAtTheLimitDumpGivesItPastTheLargestMemberTheCheckCounted) {
    rlimit own{};
    ::getrlimit(RLIMIT_FSIZE, &own);
    if (own.rlim_cur != RLIM_INFINITY) {
        GTEST_SKIP() << "The tests run with a limit on file sizes of their own, which the tool would inherit";
    }
    auto otherArchive = folder / "other.zip";
    writeArchiveExpandingToMegabytes(otherArchive);
    fixture::ScopedEnvironment environment;
    environment.set("LD_PRELOAD", UNZIP_FED_ANOTHER_ARCHIVE_LIBRARY);
    environment.set("QUARVEL_TEST_UNZIP_ARCHIVE", otherArchive.string());
    auto envelope = dump(directives("52"));

    // The document's largest member, whose size is the limit, is its document.json, larger than its pages.
    const std::string documentJSON = R"({"_class":"document","name":"original"})";
    const std::string pageJSON = R"({"_class":"page","do_objectID":"P1"})";
    ASSERT_NO_FATAL_FAILURE(expectFailure(envelope, "fileManager",
                                          "The document “" + document.string() +
                                              "” is not unpacked: a file of it expands past the limit on file sizes, " +
                                              std::to_string(documentJSON.size()) +
                                              " bytes, the size of its largest member."));
    EXPECT_GT(documentJSON.size(), pageJSON.size());
    ASSERT_EQ(envelope.logs.size(), 2u);
    EXPECT_TRUE(envelope.logs[0].starts_with(ruleRecord(quarveltool::DocumentArchiveRule::fileSizeLimit) +
                                             " at the member “document.json”"))
        << envelope.logs[0];
    EXPECT_TRUE(fs::is_empty(temporaryDirectory));
}

// What dump makes of the archives, paths and environments that once had unzip read otherwise than the check: the
// members unpacked, by name and size, or the rule the archive is refused by.
TEST_F(DumpCommand, UnzipUnpacksWhatTheCheckReadWhateverThePathTheEnvironmentOrTheArchive) {
    using quarveltool::DocumentArchiveRule;
    struct Case {
        const char* finding;
        // Writes the document, and another where the case needs one, and sets what the case sets in the environment.
        std::function<void(fixture::ScopedEnvironment&)> prepare;
        // The files unpacked and their sizes; none where the archive is refused.
        std::vector<std::pair<std::string, std::uintmax_t>> unpacked;
        std::optional<DocumentArchiveRule> rule = std::nullopt;
    };
    auto page = fixture::forgedFile("pages/P1.json", R"({"_class":"page"})", fixture::storedMethod);
    auto withMembers = [&](std::vector<fixture::ForgedMember> members, std::string after = "") {
        fixture::ArchiveForge forge(std::move(members));
        forge.after = std::move(after);
        forge.forge().write(document);
    };
    auto besideAnArchive = [&](const std::string& name, const std::string& sibling) {
        document = document.parent_path() / name;
        withMembers({fixture::forgedFile("document.json", "{}"), page});
        fixture::ArchiveForge({fixture::deflatedZerosMember("document.json", 4), page})
            .forge()
            .write(document.parent_path() / sibling);
    };
    auto withPageNamedInLocaleC = [&](fixture::ScopedEnvironment& environment) {
        environment.set("LC_ALL", std::nullopt);
        environment.set("LANG", "C");
        withMembers({fixture::forgedFile("document.json", "{}"), fixture::forgedFile("pages/\xc3\xa9.json", "[]")});
    };
    auto withUnzipOptions = [&](const char* variable, const char* options) {
        return [=](fixture::ScopedEnvironment& environment) {
            environment.set(variable, options);
            withMembers({fixture::forgedFile("document.json", "{}"), page});
        };
    };
    auto pageOfNoModeLinkedByAnASiField = [&](std::uint16_t internalAttributes, std::uint32_t attributes) {
        return [=](fixture::ScopedEnvironment&) {
            auto link = page;
            link.internalAttributes = internalAttributes;
            link.externalAttributes = attributes;
            link.centralExtra = fixture::asiUnixField(0120777, "/etc/passwd");
            withMembers({fixture::forgedFile("document.json", "{}"), link});
        };
    };
    const std::size_t pageSize = std::strlen(R"({"_class":"page"})");
    const Case cases[] = {
        {"a document.json of 65,537 bytes, whose last output waits in the inflater",
         [&](auto&) {
             withMembers({fixture::forgedFile("document.json", std::string(65'537, ' ')), page});
         },
         {{"document.json", 65'537}, {"pages/P1.json", pageSize}}},
        {"a bitmap of one colour among the images",
         [&](auto&) {
             withMembers({fixture::forgedFile("document.json", "{}"), page,
                          fixture::forgedFile("images/fill.bmp", "BM" + std::string(512 * 512 * 3 + 52, '\x7f'))});
         },
         {{"document.json", 2}, {"pages/P1.json", pageSize}}},
        {"zeros after the end record, as a writer streaming to a pipe pads the archive",
         [&](auto&) {
             withMembers({fixture::forgedFile("document.json", "{}"), page}, std::string(10'000, '\0'));
         },
         {{"document.json", 2}, {"pages/P1.json", pageSize}}},
        {"a path holding [1] beside another archive it names as a pattern",
         [&](auto&) { besideAnArchive("App[1].sketch", "App1.sketch"); },
         {{"document.json", 2}, {"pages/P1.json", pageSize}}},
        {"a path holding * and ? beside another archive they match",
         [&](auto&) { besideAnArchive("App*?.sketch", "AppXY.sketch"); },
         {{"document.json", 2}, {"pages/P1.json", pageSize}}},
        {"a page named beyond ASCII in the locale C",
         withPageNamedInLocaleC,
         {{"document.json", 2}, {"pages/\xc3\xa9.json", 2}}},
        {"UNZIP asking for no folders",
         withUnzipOptions("UNZIP", "-j"),
         {{"document.json", 2}, {"pages/P1.json", pageSize}}},
        {"UNZIPOPT asking for no folders",
         withUnzipOptions("UNZIPOPT", "-j"),
         {{"document.json", 2}, {"pages/P1.json", pageSize}}},
        {"UNZIP asking for lower case",
         withUnzipOptions("UNZIP", "-LL"),
         {{"document.json", 2}, {"pages/P1.json", pageSize}}},
        {"a page of no mode that an ASi Unix field makes a link",
         pageOfNoModeLinkedByAnASiField(0, 0),
         {},
         DocumentArchiveRule::typeInExtraField},
        {"a page whose regular mode PKWARE's verification bit hides, and an ASi Unix field makes a link",
         pageOfNoModeLinkedByAnASiField(4, fixture::regularFileMode << 16),
         {},
         DocumentArchiveRule::typeInExtraField},
        {"a page named beyond ASCII, made on MS-DOS, marked as UTF-8, without extra fields",
         [&](auto&) {
             auto dosPage = fixture::forgedFile("pages/\xd5.json", "{}");
             dosPage.versionMadeBy = fixture::madeOnMSDOS;
             dosPage.flags = fixture::utf8NameFlag;
             withMembers({fixture::forgedFile("document.json", "{}"), dosPage});
         },
         {},
         DocumentArchiveRule::nameEncoding},
        {"a page 1,900 folders deep",
         [&](auto&) {
             std::string deep = "pages/";
             for (int level = 0; level < 1'900; ++level) {
                 deep += "f/";
             }
             withMembers({fixture::forgedFile("document.json", "{}"), fixture::forgedFile(deep + "P.json", "{}")});
         },
         {},
         DocumentArchiveRule::nameLength},
        {"a zip64 locator pointing at the start of the file",
         [&](auto&) {
             fixture::ArchiveForge forge({fixture::forgedFile("document.json", "{}"), page});
             forge.zip64End = true;
             forge.forge().set("locator.recordOffset", 0).write(document);
         },
         {},
         DocumentArchiveRule::zip64EndRecord},
        {"an end record placing a directory that spans the file",
         [&](auto&) {
             auto archive = fixture::ArchiveForge({fixture::forgedFile("document.json", "{}"), page}).forge();
             archive.set("end.directoryOffset", 0).set("end.directorySize", archive.offsetOf("end")).write(document);
         },
         {},
         DocumentArchiveRule::directoryEntry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finding);
        fs::remove_all(temporaryDirectory);
        document = folder / "Design" / "App.sketch";
        fixture::ScopedEnvironment environment;
        c.prepare(environment);
        auto envelope = dump(directives("52"));
        if (c.rule) {
            ASSERT_NO_FATAL_FAILURE(expectFailure(envelope, "fileManager", damagedArchiveRefusal()));
            ASSERT_EQ(envelope.logs.size(), 2u);
            EXPECT_TRUE(envelope.logs[0].starts_with(ruleRecord(*c.rule))) << envelope.logs[0];
            EXPECT_TRUE(fs::is_empty(temporaryDirectory));
            continue;
        }
        ASSERT_TRUE(envelope.success) << (envelope.logs.empty() ? "" : envelope.logs.back());
        fs::path unzipPath = envelope.body.at("unzipPath");
        std::vector<std::pair<std::string, std::uintmax_t>> unpacked;
        for (const auto& entry : fs::recursive_directory_iterator(unzipPath)) {
            if (!fs::is_directory(entry.symlink_status())) {
                ASSERT_TRUE(fs::is_regular_file(entry.symlink_status())) << entry.path();
                unpacked.emplace_back(entry.path().lexically_relative(unzipPath).string(), entry.file_size());
            }
        }
        std::sort(unpacked.begin(), unpacked.end());
        EXPECT_EQ(unpacked, c.unpacked);
    }
}

// A document that is no regular file is refused at once, without waiting on it as a named pipe with no writer would
// have a reader wait.
TEST_F(DumpCommand, RefusesADocumentThatIsNoRegularFileWithoutWaitingOnIt) {
    struct Case {
        const char* kind;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(document.c_str(), 0600), 0); }},
        {"a folder", [&] { fs::create_directory(document); }},
        {"a device", [&] { fs::create_symlink("/dev/zero", document); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        fs::remove(document);
        c.make();
        auto envelope = dump(directives("52"));
        ASSERT_NO_FATAL_FAILURE(expectFailure(envelope, "fileManager",
                                              "The document “" + document.string() + "” is not unpacked: it is " +
                                                  c.kind + ", not a regular file."));
        fs::remove(document);
    }
}

// Which of the two documents a run unpacked whole: the original sketchDocument or the archive that expands to
// megabytes; nothing where it failed or unpacked something else.
std::optional<std::string> documentUnpackedBy(const Envelope& envelope) {
    if (!envelope.success) {
        return std::nullopt;
    }
    fs::path unzipPath = envelope.body.at("unzipPath");
    auto files = filesBelow(unzipPath);
    auto documentJSON = platform::fs::readFile(unzipPath / "document.json");
    if (files == unpackedMembers && documentJSON == R"({"_class":"document","name":"original"})") {
        return "original";
    }
    if (files == std::vector<std::string>{"document.json", "pages/P1.json"} &&
        documentJSON == std::string(std::size_t{8} << 20, '\0')) {
        return "the replacement";
    }
    return std::nullopt;
}

// Another process puts another archive in the document's place right after one of the tool's reads of it, the first,
// the second, and so on until the tool reads it no more, either by renaming it over the document's path or by writing
// its bytes over the document's own file. The replacement is an archive that the check passes, which expands to
// megabytes, or one that it refuses. Whichever read the replacement follows, what is unpacked is what the check read:
// - where the path is renamed, the document the tool had begun to read, for the tool reads only through the descriptor
//   it opened;
// - where the file is rewritten, the original once the check has read the whole of it, for unzip reads only the copy
//   the check made; before then, the replacement read whole, or a refusal of what the check read of both.
TEST_F(DumpCommand, UnpacksWhatTheCheckReadWhateverReplacesTheDocumentMeanwhile) {
    auto replaced = folder / "replaced";
    auto replacementCopy = folder / "replacement copy.sketch";
    auto expanding = folder / "expanding.sketch";
    auto refused = folder / "refused.sketch";
    writeArchiveExpandingToMegabytes(expanding);
    fixture::refusedArchives().front().forge().write(refused);
    fixture::ScopedEnvironment environment;
    environment.set("LD_PRELOAD", RENAMED_AFTER_READING_LIBRARY);
    environment.set("QUARVEL_TEST_RENAME_SOURCE", replacementCopy.string());
    environment.set("QUARVEL_TEST_RENAME_TARGET", document.string());
    environment.set("QUARVEL_TEST_RENAMED", replaced.string());
    auto directivesFile = folder / "directives.plist";
    directives("52").write(directivesFile, fixture::PlistFormat::binary);
    for (bool rewrites : {false, true}) {
        environment.set("QUARVEL_TEST_REWRITE", rewrites ? std::optional<std::string>("1") : std::nullopt);
        for (const auto& replacement : {expanding, refused}) {
            SCOPED_TRACE(std::string(rewrites ? "rewritten" : "renamed") + " with " + replacement.filename().string());
            std::optional<std::string> afterTheLastRead;
            int read = 1;
            for (;; ++read) {
                SCOPED_TRACE("after read " + std::to_string(read));
                sketchDocument("original").write(document);
                fs::copy_file(replacement, replacementCopy, fs::copy_options::overwrite_existing);
                fs::remove(replaced);
                fs::remove_all(temporaryDirectory);
                environment.set("QUARVEL_TEST_RENAME_AFTER_READ", std::to_string(read));
                auto run = runTool({"dump", temporaryDirectory.string(), directivesFile.string(),
                                    "--use-symbol-instance-names", "false"});
                auto envelope = readEnvelope(run);
                auto unpacked = documentUnpackedBy(envelope);
                if (!fs::exists(replaced)) {
                    EXPECT_EQ(unpacked, "original") << run.standardOutput;
                    break;
                }
                if (!rewrites) {
                    EXPECT_EQ(unpacked, "original") << run.standardOutput;
                } else if (!unpacked) {
                    EXPECT_EQ(envelope.body.at("kind"), "fileManager") << run.standardOutput;
                    EXPECT_TRUE(fs::is_empty(temporaryDirectory));
                }
                afterTheLastRead = unpacked;
            }
            EXPECT_GT(read, 2) << "The tool read the document without its reads being seen";
            EXPECT_EQ(afterTheLastRead, "original") << "replaced after the tool's last read";
        }
    }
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
            ASSERT_NO_FATAL_FAILURE(expectFailure(envelope, "fileManager", legacyDocumentMessage(document)));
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
