// The result line of every subcommand on the examples, and the export of the sample, held byte for byte against
// tests/expected/envelopes/<subcommand>-<case>.json and tests/expected/sample/export_output.json. Paths of the run's
// own folders are written as placeholders first, so that the files do not depend on where the test runs.

#include "cli/ExpectedOutput.hpp"
#include "cli/ToolRun.hpp"

#include "Support/BookmarkFixture.hpp"
#include "QuarvelTool/FakeSketchToolControl.hpp"
#include "Support/PropertyListFixture.hpp"
#include "QuarvelTool/ScopedEnvironment.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "QuarvelTool/ZipArchive.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using quarveltool::testing::FakeSketchToolControl;

const fs::path examplesFolder = QUARVEL_EXAMPLES_DIR;
const std::regex uuidPattern("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");

// Parse's command line for the sample, with the options the demo gives.
std::vector<std::string> parseArguments(const fs::path& document, const fs::path& unzipped, const fs::path& directives,
                                        const fs::path& output) {
    std::vector<std::string> arguments = {"parse", document.string(), unzipped.string(), directives.string(),
                                          output.string()};
    auto options = cli::ParseOptions{.convertSymbolsToComponents = "true", .importSortingType = "position"}.arguments();
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

// The identifiers the sample document holds; any other UUID in a path was made by the run.
const std::set<std::string>& sampleIdentifiers() {
    static const auto identifiers = [] {
        std::set<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(examplesFolder / "sample")) {
            if (!entry.is_regular_file()) {
                continue;
            }
            auto text = platform::fs::readFile(entry.path());
            for (std::sregex_iterator match(text.begin(), text.end(), uuidPattern), end; match != end; ++match) {
                found.insert(match->str());
            }
        }
        return found;
    }();
    return identifiers;
}

std::string replacedEverywhere(std::string text, const std::string& from, const std::string& to) {
    for (auto position = text.find(from); position != std::string::npos; position = text.find(from, position)) {
        text.replace(position, from.size(), to);
        position += to.size();
    }
    return text;
}

// The text with the fake sketchtool written "<sketchtool>", the test's folder "<work>" and, in the paths below it,
// every UUID the run made "<UUID>".
std::string withPlaceholders(std::string text, const fs::path& folder) {
    text = replacedEverywhere(std::move(text), FakeSketchToolControl::executable, "<sketchtool>");
    text = replacedEverywhere(std::move(text), fs::canonical(folder).string(), "<work>");
    text = replacedEverywhere(std::move(text), folder.string(), "<work>");
    static const std::regex pathPattern("<work>[^\"]*");
    std::string result;
    std::size_t copied = 0;
    for (std::sregex_iterator path(text.begin(), text.end(), pathPattern), end; path != end; ++path) {
        result += text.substr(copied, path->position() - copied);
        auto pathText = path->str();
        std::string replaced;
        std::size_t pathCopied = 0;
        for (std::sregex_iterator uuid(pathText.begin(), pathText.end(), uuidPattern); uuid != end; ++uuid) {
            replaced += pathText.substr(pathCopied, uuid->position() - pathCopied);
            replaced += sampleIdentifiers().contains(uuid->str()) ? uuid->str() : "<UUID>";
            pathCopied = uuid->position() + uuid->length();
        }
        result += replaced + pathText.substr(pathCopied);
        copied = path->position() + path->length();
    }
    return result + text.substr(copied);
}

// Each run has a home, data, preferences and temporary folder of the test's own, and the fake sketchtool.
class ExpectedEnvelope : public testing::Test {
protected:
    ExpectedEnvelope() {
        for (const auto& path : {home, data, preferences, temporary}) {
            fs::create_directories(path);
        }
        environment.set("HOME", home.string());
        environment.set("XDG_DATA_HOME", data.string());
        environment.set("QUARVELTOOL_PREFERENCES_DIR", preferences.string());
        environment.set("TMPDIR", temporary.string());
    }

    // Holds the run's result line against envelopes/<name>.json.
    void expectEnvelope(const std::string& name, const cli::ToolRun& run) {
        EXPECT_EQ(run.exitStatus, 0) << run.standardError;
        EXPECT_EQ(run.standardError, "");
        cli::checkExpectedOutput(fs::path("envelopes") / (name + ".json"),
                                 withPlaceholders(run.standardOutput, folder.path()));
    }

    // The sample zipped as Sample.sketch, with directives of the kind that name it and the fake sketchtool.
    fs::path sampleDirectives(const std::string& kind) {
        if (!fs::exists(document)) {
            fixture::ZipArchive archive;
            for (const auto& entry : fs::recursive_directory_iterator(examplesFolder / "sample")) {
                if (entry.is_regular_file()) {
                    archive.file(entry.path().lexically_relative(examplesFolder / "sample").string(),
                                 platform::fs::readFile(entry.path()));
                }
            }
            archive.write(document);
        }
        auto text = platform::fs::readFile(examplesFolder / "directives" / (kind + ".plist"));
        text = std::regex_replace(text, std::regex("(<key>path</key>\\s*<string>)[^<]*"), "$1" + document.string());
        text = std::regex_replace(text, std::regex("(<key>sketchtoolPath</key>\\s*<string>)[^<]*"),
                                  "$1" + std::string(FakeSketchToolControl::executable));
        auto file = folder / (kind + ".plist");
        platform::fs::writeFile(file, text);
        return file;
    }

    cli::ToolRun dump(const fs::path& directives) {
        return cli::runTool(
            {"dump", (folder / "dump").string(), directives.string(), "--use-symbol-instance-names", "false"});
    }

    cli::ToolRun parse(const std::string& kind) {
        auto directives = sampleDirectives(kind);
        auto unzipPath = bodyText(dump(directives), "unzipPath");
        return cli::runTool(parseArguments(document, unzipPath, directives, folder / ("parse-" + kind)));
    }

    static std::string bodyText(const cli::ToolRun& run, const std::string& key) {
        platform::json::Reader reader;
        auto envelope = reader.parse(run.standardOutput, {}).container();
        EXPECT_TRUE(envelope.decode<bool>("success")) << run.standardOutput;
        return envelope.nestedContainer("body").decode<std::string>(key);
    }

    fixture::TemporaryFolder folder;
    fs::path home = folder / "home";
    fs::path data = folder / "data";
    fs::path preferences = folder / "preferences";
    fs::path temporary = folder / "tmp";
    fs::path document = folder / "Sample.sketch";
    FakeSketchToolControl sketchTool;
    fixture::ScopedEnvironment environment;
};

class ExpectedEnvelopeOfKind : public ExpectedEnvelope, public testing::WithParamInterface<std::string> {};

TEST_P(ExpectedEnvelopeOfKind, OfDirectives) {
    expectEnvelope("directives-" + GetParam(), cli::runTool({"directives", sampleDirectives(GetParam()).string()}));
}

TEST_P(ExpectedEnvelopeOfKind, OfParse) {
    expectEnvelope("parse-" + GetParam(), parse(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExpectedEnvelopeOfKind, testing::Values("artboards", "colors", "textStyles"));

TEST_F(ExpectedEnvelope, OfDirectivesAskedForTheKindOnly) {
    expectEnvelope("directives-kindOnly", cli::runTool({"directives", "--type", sampleDirectives("colors").string()}));
}

TEST_F(ExpectedEnvelope, OfDump) {
    expectEnvelope("dump-sample", dump(sampleDirectives("artboards")));
}

TEST_F(ExpectedEnvelope, OfDumpWithoutDirectives) {
    expectEnvelope("dump-missingDirectives", dump(folder / "missing.plist"));
}

TEST_F(ExpectedEnvelope, OfParseWithoutTheUnpackedDocument) {
    auto directives = sampleDirectives("artboards");
    expectEnvelope("parse-missingDocument",
                   cli::runTool(parseArguments(document, folder / "missing", directives, folder / "parse")));
}

TEST_F(ExpectedEnvelope, OfExportAndItsOutput) {
    auto directives = sampleDirectives("artboards");
    auto models = bodyText(parse("artboards"), "responseFilePath");
    auto output = folder / "export";
    auto run = cli::runTool({"export", document.string(), models, directives.string(), output.string(),
                             "--density-scale", "2", "--platform", "ios", "--jpg-quality", "0.8"});
    expectEnvelope("export-sample", run);
    cli::checkExpectedOutput("sample/export_output.json",
                             withPlaceholders(platform::fs::readFile(output / "export_output.json"), folder.path()));
}

TEST_F(ExpectedEnvelope, OfInstall) {
    auto bundle = folder / "Shipped" / "Brevon.sketchplugin";
    fs::create_directories(bundle / "Contents" / "Sketch");
    fs::create_directories(home / "Library" / "Application Support" / "com.bohemiancoding.sketch3" / "Plugins");
    platform::fs::writeFile(bundle / "Contents" / "Sketch" / "manifest.json", R"({"version":"1.2.0"})");
    expectEnvelope("install-plugin", cli::runTool({"install", "--plugin-path", bundle.string()}));
}

TEST_F(ExpectedEnvelope, OfInstallWithoutAPluginPath) {
    expectEnvelope("install-missingPluginPath", cli::runTool({"install"}));
}

TEST_F(ExpectedEnvelope, OfSource) {
    platform::fs::writeFile(folder / "Kept.sketch", "zip");
    auto record =
        fixture::Plist::dictionary({{"Bookmark", fixture::Plist::data(fixture::bookmarkData(folder / "Kept.sketch"))}});
    fixture::Plist::dictionary({{"VersionSources", fixture::Plist::dictionary({{"V1", record}})}})
        .write(preferences / "com.example.versions.plist", fixture::PlistFormat::binary);
    expectEnvelope("source-bookmark", cli::runTool({"source", "com.example.versions"}));
}

TEST_F(ExpectedEnvelope, OfSourceWithoutSources) {
    expectEnvelope("source-none", cli::runTool({"source", "com.example.versions"}));
}

// The folders below the folder, by their paths inside it, the commands' output folders at its top left out: a
// command that fails may leave the output folder it made, but nothing in it.
std::set<std::string> foldersIn(const fs::path& folder) {
    std::set<std::string> folders;
    if (!fs::exists(folder)) {
        return folders;
    }
    for (auto entry = fs::recursive_directory_iterator(folder); entry != fs::recursive_directory_iterator(); ++entry) {
        if (entry->is_directory() && !entry->is_symlink() && entry.depth() > 0) {
            folders.insert(entry->path().lexically_relative(folder).string());
        }
    }
    return folders;
}

// With too few open files for its work, every command still prints one envelope line and ends with status 0: its
// result, or the failure that says the tool ran out of open files, leaving no folder it made in its output folder (an
// emptied work folder or unpacked folder among them). Never the unusual error, and never an export whose
// sketchtool runs could not be started taken for runs that rendered nothing. Below four open files the system cannot
// load the tool at all. From twelve, three more than any command of the sample needs, every command succeeds: runs
// that find no descriptor left wait for those that hold some.
TEST_F(ExpectedEnvelope, EveryCommandWithFewOpenFilesSucceedsOrSaysItRanOutOfThem) {
    const std::string shortage = "The tool ran out of open files.\\n\\n\u261D\uFE0F Close other applications or raise "
                                 "the limit of open files, then try again.";
    auto directives = sampleDirectives("artboards");
    // A Sketch version whose documents dump detaches through sketchtool before unzipping them.
    auto detaching = folder / "detaching.plist";
    platform::fs::writeFile(detaching, replacedEverywhere(platform::fs::readFile(directives), "<string>52.6</string>",
                                                          "<string>2025</string>"));
    auto unzipped = bodyText(dump(directives), "unzipPath");
    auto models = bodyText(cli::runTool(parseArguments(document, unzipped, directives, folder / "parse")),
                           "responseFilePath");
    auto bundle = folder / "Shipped" / "Brevon.sketchplugin";
    auto plugins = home / "Library" / "Application Support" / "com.bohemiancoding.sketch3" / "Plugins";
    fs::create_directories(bundle / "Contents" / "Sketch");
    fs::create_directories(plugins);
    platform::fs::writeFile(bundle / "Contents" / "Sketch" / "manifest.json", R"({"version":"1.2.0"})");
    platform::fs::writeFile(folder / "Kept.sketch", "zip");
    auto record =
        fixture::Plist::dictionary({{"Bookmark", fixture::Plist::data(fixture::bookmarkData(folder / "Kept.sketch"))}});
    fixture::Plist::dictionary({{"VersionSources", fixture::Plist::dictionary({{"V1", record}})}})
        .write(preferences / "com.example.versions.plist", fixture::PlistFormat::binary);

    constexpr int enoughOpenFiles = 12;
    for (int openFiles = 4; openFiles <= enoughOpenFiles + 2; ++openFiles) {
        auto output = folder / ("limit-" + std::to_string(openFiles));
        // Each install copies the plugin anew.
        fs::remove_all(plugins / "Brevon.sketchplugin");
        const std::vector<std::vector<std::string>> commands{
            {"dump", (output / "dump").string(), directives.string(), "--use-symbol-instance-names", "false"},
            {"dump", (output / "detached").string(), detaching.string(), "--use-symbol-instance-names", "false"},
            parseArguments(document, unzipped, directives, output / "parse"),
            {"export", document.string(), models, directives.string(), (output / "export").string(), "--density-scale",
             "2", "--platform", "ios", "--jpg-quality", "0.8"},
            {"install", "--plugin-path", bundle.string()},
            {"directives", directives.string()},
            {"source", "com.example.versions"},
        };
        for (const auto& arguments : commands) {
            SCOPED_TRACE(arguments[0] + " with " + std::to_string(openFiles) + " open files");
            auto foldersBefore = foldersIn(output);
            auto run = cli::runToolWithOpenFiles(arguments, openFiles);
            EXPECT_EQ(run.exitStatus, 0) << run.standardError;
            ASSERT_FALSE(run.standardOutput.empty());
            EXPECT_EQ(run.standardOutput.find('\n'), run.standardOutput.size() - 1) << run.standardOutput;
            if (openFiles >= enoughOpenFiles) {
                EXPECT_TRUE(run.standardOutput.starts_with(R"({"success":true,)")) << run.standardOutput;
            } else if (run.standardOutput.starts_with(R"({"success":false,)")) {
                EXPECT_TRUE(run.standardOutput.starts_with(R"({"success":false,"body":{"kind":"fileManager",)"
                                                           R"("description":")" +
                                                           shortage + R"("},)"))
                    << run.standardOutput;
            }
            EXPECT_EQ(run.standardOutput.find("No files in directory"), std::string::npos) << run.standardOutput;
            if (run.standardOutput.starts_with(R"({"success":false,)")) {
                EXPECT_EQ(foldersIn(output), foldersBefore) << "a failed run left folders it made";
            }
        }
    }
}

} // namespace
