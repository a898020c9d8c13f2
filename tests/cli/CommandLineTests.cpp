/*
 * Runs the tool with given arguments and holds its exit status and two output streams against what
 * a caller relies on. Two kinds of failure are kept apart: arguments the tool cannot accept end it
 * with a failure status, text on standard error and an empty standard output, while a directives
 * file it cannot use still gives exit status 0 and one JSON line with "success":false. Most
 * expected lines are compared whole, so the order of keys, the escaping and the closing newline
 * all count. The parameterized tests write a property list into a folder of their own, run
 * `directives` on it and build the expected line from the path they wrote.
 */
#include "cli/ToolRun.hpp"

#include "Support/PropertyListFixture.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <cmath>

using cli::runTool;
using fixture::Plist;
using fixture::PlistFormat;

namespace {

// Ends in a comma because it is spliced between "fileURL" and "sketchVersion" in the expected
// bodies. The paths must match those the directives fixtures hold.
const std::string documentURLs = R"("documentFileURL":"file:///Users/ada/Design/App.sketch",)"
                                 R"("sketchtoolURL":"file:///Applications/Sketch.app/Contents/MacOS/sketchtool",)";

// The body has to be finished JSON, as it is pasted in unescaped: {"type":"colors"} gives
// {"success":true,"body":{"type":"colors"},"logs":[]} and a newline. A run that logs anything
// cannot match.
std::string successLine(const std::string& body) {
    return R"({"success":true,"body":)" + body + R"(,"logs":[]})" + "\n";
}

// Exit status 0 is expected for failure envelopes too: the failure is told by "success":false, not
// by the status.
void expectOneEnvelope(const cli::ToolRun& run, const std::string& line) {
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput, line);
    EXPECT_EQ(run.standardError, "");
}

} // namespace

// The version is asked for with no argument at all; `--version` is among the arguments the next
// test expects to be refused.
TEST(CommandLine, PrintsTheVersionWithoutASubcommand) {
    expectOneEnvelope(runTool({}), "Version: 1.0\n");
}

// Covers missing, surplus and unknown arguments, and option values outside what is accepted:
// "TRUE" is refused where "true" passes, and so are "team", "two" and "windows". The long cases
// have one wrong value each, so that the refusal can only come from it.
TEST(CommandLine, RefusesArgumentsItCannotReadWithoutPrintingAnEnvelope) {
    const std::vector<std::vector<std::string>> cases = {
        {"directives"},
        {"directives", "a.plist", "b.plist"},
        {"directives", "--type"},
        {"--version"},
        {"unknown"},
        {"parse", "a.sketch", "unzip", "d.plist"},
        {"dump", "tmp", "d.plist"},
        {"dump", "tmp", "d.plist", "--use-symbol-instance-names", "yes"},
        {"dump", "tmp", "d.plist", "--use-symbol-instance-names", "TRUE"},
        {"dump", "tmp", "d.plist", "--use-symbol-instance-names"},
        {"parse", "a.sketch", "unzip", "d.plist", "out", "--barrel-type", "team", "--keep-grouped-layer-names", "true",
         "--keep-grouped-symbol-names", "true", "--use-symbol-instance-names", "true",
         "--convert-symbols-to-components", "true", "--import-sorting-type", "name"},
        {"export", "a.sketch", "parse_output.json", "d.plist", "out", "--density-scale", "two", "--platform", "ios",
         "--jpg-quality", "0.8"},
        {"export", "a.sketch", "parse_output.json", "d.plist", "out", "--density-scale", "2", "--platform", "windows",
         "--jpg-quality", "0.8"},
        {"source"},
    };
    for (const auto& arguments : cases) {
        auto run = runTool(arguments);
        std::string command;
        for (const auto& argument : arguments) {
            command += argument + " ";
        }
        EXPECT_NE(run.exitStatus, 0) << command;
        EXPECT_EQ(run.standardOutput, "") << command;
        EXPECT_NE(run.standardError, "") << command;
    }
}

TEST(CommandLine, RefusesPathsThatAreNotUTF8TextBeforeAnyWork) {
    fixture::TemporaryFolder folder;
    // "café" in Latin-1: no JSON text can report it.
    const std::string notUTF8 = (folder / "caf\xE9").string();
    const std::string directives = (folder / "d.plist").string();
    const std::string output = (folder / "out").string();
    // The path names stand in the order of the positional arguments, so that pathNames[i] is the
    // name the tool reports for arguments[i + 1].
    struct Command {
        std::vector<std::string> arguments;
        std::vector<std::string> pathNames;
    };
    const Command commands[] = {
        {{"dump", output, directives, "--use-symbol-instance-names", "false"},
         {"temporary-directory-path", "directives-path"}},
        {{"parse", "a.sketch", "unzip", directives, output, "--barrel-type", "project", "--keep-grouped-layer-names",
          "true", "--keep-grouped-symbol-names", "true", "--use-symbol-instance-names", "true",
          "--convert-symbols-to-components", "true", "--import-sorting-type", "name"},
         {"file-path", "unzip-path", "directives-path", "output-directory-path"}},
        {{"export", "a.sketch", "parse_output.json", directives, output, "--density-scale", "2", "--platform", "ios",
          "--jpg-quality", "0.8"},
         {"file-path", "models-file-path", "directives-path", "output-directory-path"}},
    };
    for (const auto& command : commands) {
        for (std::size_t index = 0; index < command.pathNames.size(); ++index) {
            SCOPED_TRACE(command.arguments[0] + " " + command.pathNames[index]);
            auto arguments = command.arguments;
            // Index 0 holds the subcommand, hence the shift: for `parse`, index 2 spoils
            // arguments[3], the directives path. The arguments are copied afresh on each pass, so
            // one path alone is bad and the message must name that one.
            arguments[index + 1] = notUTF8;
            auto run = runTool(arguments);
            EXPECT_NE(run.exitStatus, 0);
            EXPECT_EQ(run.standardOutput, "");
            EXPECT_NE(run.standardError.find(command.pathNames[index] + ": The path is not UTF-8 text"),
                      std::string::npos)
                << run.standardError;
        }
    }
    // The test itself puts nothing in the folder, so an output folder found here would mean that a
    // run began its work before it checked its paths.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// Every write to /dev/full fails for want of space. A missing directives file alone would end with
// status 0 and a failure envelope, so the failure status here comes from the output that could not
// be written.
TEST(CommandLine, EndsWithAFailureStatusWhenNoEnvelopeCanBePrinted) {
    fixture::TemporaryFolder folder;
    auto run = runTool({"directives", (folder / "missing.plist").string()}, "/dev/full");
    EXPECT_NE(run.exitStatus, 0);
    EXPECT_NE(run.standardError.find("Writing to standard output failed"), std::string::npos) << run.standardError;
}

TEST(CommandLine, ListsTheSubcommandsInItsHelp) {
    auto run = runTool({"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    // Each search starts where the last match was, so the subcommands must follow the title in
    // this order. Once one is not found, the position is npos and the later searches fail as well;
    // the first name reported is the one to look at.
    std::size_t position = run.standardOutput.find("Quarvel Tool for Sketch.");
    for (const char* name : {"dump", "parse", "export", "install", "directives", "source"}) {
        position = run.standardOutput.find(std::string("  ") + name + " ", position);
        EXPECT_NE(position, std::string::npos) << name << " in\n" << run.standardOutput;
    }
}

TEST(CommandLine, ReportsAMissingDirectivesFileInTheEnvelope) {
    fixture::TemporaryFolder folder;
    expectOneEnvelope(runTool({"directives", (folder / "missing.plist").string()}),
                      R"({"success":false,"body":{"kind":"sketchDirectives",)"
                      R"("description":"Collecting data from the Sketch plugin failed with an error."},)"
                      R"("logs":[{"type":"error","message":"Parsing Sketch directives file failed with error )"
                      R"(invalidData","detail":""}]})"
                      "\n");
}

// GoogleTest builds a new fixture for each test and format, so no run sees a file that another
// test wrote.
class DirectivesCommand : public testing::TestWithParam<PlistFormat> {
protected:
    // The path is the same on every call: run the tool on one property list before writing the
    // next.
    std::string write(const Plist& plist) {
        auto path = folder_ / "directives.plist";
        plist.write(path, GetParam());
        return path.string();
    }

    fixture::TemporaryFolder folder_;
};

// Keys taken out of the file are absent from the body rather than null. The path is put into the
// file URL as it stands, so the folder's path must hold nothing that a URL or JSON would escape.
TEST_P(DirectivesCommand, PrintsTheDirectivesOfEachKind) {
    auto path = write(fixture::artboardDirectives().without("temporaryPath").without("pageIds"));
    expectOneEnvelope(runTool({"directives", path}),
                      successLine(R"({"fileURL":"file://)" + path + R"(",)" + documentURLs +
                                  R"("sketchVersion":"99.1","type":"artboards","artboardIdentifiers":["A1","A2"],)"
                                  R"("artboardNamesByIdentifier":{"A1":"Home","A2":"Settings"},)"
                                  R"("artboardSizes":[[375,812.5]],"containsArtboard":true,)"
                                  R"("shareIdentifier":"share-1","sourceFileName":"App.sketch"})"));

    for (const char* kind : {"colors", "textStyles"}) {
        path = write(fixture::minimalDirectives(kind));
        expectOneEnvelope(runTool({"directives", path}),
                          successLine(R"({"fileURL":"file://)" + path + R"(",)" + documentURLs +
                                      R"("sketchVersion":"100","type":")" + kind + R"("})"));
    }
}

// A file without a "type" key counts as artboards. The flag is tried on either side of the path.
TEST_P(DirectivesCommand, PrintsOnlyTheKindWithTypeFlag) {
    struct Case {
        Plist plist;
        const char* kind;
    };
    const Case cases[] = {
        {fixture::artboardDirectives().without("type"), "artboards"},
        {fixture::minimalDirectives("colors"), "colors"},
        {fixture::minimalDirectives("textStyles"), "textStyles"},
    };
    for (const auto& c : cases) {
        auto path = write(c.plist);
        expectOneEnvelope(runTool({"directives", "--type", path}),
                          successLine(R"({"type":")" + std::string(c.kind) + R"("})"));
        expectOneEnvelope(runTool({"directives", path, "--type"}),
                          successLine(R"({"type":")" + std::string(c.kind) + R"("})"));
    }
}

// The descriptions are spelled as they appear inside the JSON: \\n in the source is a backslash
// and an n in the output, while the bytes beyond ASCII are expected unescaped. Version 42.9 is
// refused, where 99.1 and 100 pass in the tests above.
TEST_P(DirectivesCommand, ReportsTheFailuresOfTheFileWithTheirMessages) {
    struct Case {
        Plist plist;
        std::string description;
        const char* errorName;
    };
    const Case cases[] = {
        {fixture::artboardDirectives().without("sketchtoolPath"),
         "Locating SketchTool failed.\\n\\n\xE2\x98\x9D\xEF\xB8\x8F You might be using an older version of Sketch, "
         "please try updating.",
         "locateSketchToolFailed"},
        {fixture::artboardDirectives().with("version", Plist::text("42.9")),
         "Collecting data from the Sketch plugin failed with incompatible Sketch version.", "incompatibleVersion"},
    };
    for (const auto& c : cases) {
        expectOneEnvelope(
            runTool({"directives", write(c.plist)}),
            R"({"success":false,"body":{"kind":"sketchDirectives","description":")" + c.description +
                R"("},"logs":[{"type":"error","message":"Parsing Sketch directives file failed with error )" +
                c.errorName + R"(","detail":""}]})" + "\n");
    }
}

// JSON has no NaN, so this file is read without trouble and fails only when its body is encoded.
// The whole line is then a failure envelope, of the kind processManager rather than
// sketchDirectives, with no part of the success body before it.
TEST_P(DirectivesCommand, ReportsDirectivesThatCannotBeWrittenAsJSONAsAFailure) {
    auto size = Plist::dictionary({{"width", Plist::real(std::nan(""))}, {"height", Plist::integer(812)}});
    auto path = write(fixture::artboardDirectives().with("artboardSizes", Plist::array({size})));
    expectOneEnvelope(runTool({"directives", path}),
                      R"({"success":false,"body":{"kind":"processManager",)"
                      R"("description":"Exporting artboards failed with an unusual error."},)"
                      R"("logs":[{"type":"error","message":"Parsing Sketch directives file failed with error )"
                      R"(invalidValue: Unable to encode Double.nan directly in JSON.","detail":""}]})"
                      "\n");
}

// Runs each test above once per format. The format's name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothFormats, DirectivesCommand, testing::Values(PlistFormat::xml, PlistFormat::binary),
                         [](const auto& info) { return std::string(fixture::formatName(info.param)); });
