/*
 * Runs the tool's parse command on unpacked Sketch documents and checks what comes back: the
 * one-line JSON envelope on standard output and the parse_output.json file it points to. A test
 * writes or picks a document folder, describes the request as a directives property list, runs the
 * tool, and decodes first the envelope and then the response file. The fixture owns a temporary
 * folder and one fixed output folder inside it, so a second parse in the same test replaces the
 * first one's result, and a response has to be read before the next run. Small string builders
 * supply the page and document JSON, while the sample document and an outside corpus supply larger
 * input.
 */
#include "cli/ProcessLimit.hpp"
#include "cli/ToolRun.hpp"

#include "QuarvelTool/Extensions/JSONCoding.hpp"
#include "QuarvelTool/Subcommands/Parse.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/CorpusDocument.hpp"

#include "ModelKit/Design/Layer.hpp"
#include "ModelKit/Design/Snapshot.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

using cli::escapedXML;
using cli::runTool;
using quarveltool::Parse;

namespace {

namespace fs = std::filesystem;

const fs::path examplesFolder = QUARVEL_EXAMPLES_DIR;
// Built from the constant above. Both live in this source file, so they are initialised in the
// order written, and swapping them would join onto an empty path.
const fs::path sampleFolder = examplesFolder / "sample";
const std::string failurePrefix = "Parsing Sketch file failed with error ";
// The tail of a message that starts in fileFailure(), which is why it opens with a closing
// quotation mark.
const std::string fileFailureHint =
    "” to a temporary directory failed.\n\n\xE2\x98\x9D\xEF\xB8\x8F Make sure that you have access to the file or try "
    "disabling unused libraries.";

// The layers of the sample document that its artboards directives ask for.
namespace sample {
// These identifiers have to match the sample document's own, since the tests both request layers
// by them and look for them in the response.
const std::string home = "B7E1C2D3-4F50-4A61-8B72-C3D4E5F60A11";
const std::string profile = "C8F2D3E4-5061-4B72-9C83-D4E5F6071B12";
const std::string settings = "D903E4F5-6172-4C83-AD94-E5F607182C13";
const std::string buttonMaster = "E0A4F506-7283-4D94-BEA5-F60718293D14";
// The page filter test relies on how the layers are split: appPage holds home, profile and
// settings, and symbolsPage holds buttonMaster. The values are also page file names without the
// .json ending.
const std::string appPage = "8C2D4E6F-1A3B-4C5D-8E9F-0A1B2C3D4E02";
const std::string symbolsPage = "3F5A7B9C-2D4E-4F60-8172-93A4B5C6D703";
} // namespace sample

// One entry of the envelope's logs array. The kind comes from the JSON key "type", and in these
// tests is either "error" or "warning".
struct Log {
    std::string kind;
    std::string message;
    std::string detail;
};

// The tool's reply in decoded form. Which fields are filled depends on success: responseFilePath
// when it is true, failureKind and failureDescription when it is false. The others stay empty, and
// logs are read in both cases.
struct Envelope {
    bool success = false;
    std::string responseFilePath;
    std::string failureKind;
    std::string failureDescription;
    std::vector<Log> logs;
};

// Decodes the reply and checks what holds for every completed parse run, failed ones included:
// exit status 0, nothing on standard error and exactly one line of output. It uses EXPECT rather
// than ASSERT because the ASSERT macros return without a value and so cannot be used in a function
// that returns one.
Envelope readEnvelope(const cli::ToolRun& run) {
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(std::count(run.standardOutput.begin(), run.standardOutput.end(), '\n'), 1) << run.standardOutput;
    Envelope envelope;
    platform::json::Reader reader;
    auto keys = reader.parse(run.standardOutput, {}).container();
    envelope.success = keys.decode<bool>("success");
    auto body = keys.nestedContainer("body");
    if (envelope.success) {
        // A successful body holds the response path and nothing else, so an added key fails here
        // even though the decoding below might ignore it.
        EXPECT_EQ(body.allKeys().size(), 1u) << run.standardOutput;
        envelope.responseFilePath = Parse::OutputBody::decode(keys.decoder("body")).responseFilePath;
    } else {
        envelope.failureKind = body.decode<std::string>("kind");
        envelope.failureDescription = body.decode<std::string>("description");
    }
    // Each nestedContainer() call takes the next array element, so the loop ends once all entries
    // have been taken, and the logs keep the order in which the tool reported them.
    auto logs = keys.nestedUnkeyedContainer("logs");
    while (!logs.isAtEnd()) {
        auto log = logs.nestedContainer();
        envelope.logs.push_back(
            {log.decode<std::string>("type"), log.decode<std::string>("message"), log.decode<std::string>("detail")});
    }
    return envelope;
}

// A failure reported with its one error record.
void expectFailure(const Envelope& envelope, const std::string& kind, const std::string& description) {
    EXPECT_FALSE(envelope.success);
    EXPECT_EQ(envelope.failureKind, kind);
    EXPECT_EQ(envelope.failureDescription, description);
    // Guards the indexing below. It leaves only this helper, not the calling test, so a caller
    // carries on with its later checks.
    ASSERT_EQ(envelope.logs.size(), 1u);
    EXPECT_EQ(envelope.logs[0].kind, "error");
    // Only the start of the message is fixed, as the text after the prefix varies with the error.
    EXPECT_TRUE(envelope.logs[0].message.starts_with(failurePrefix)) << envelope.logs[0].message;
    EXPECT_EQ(envelope.logs[0].detail, "");
}

// Builds the description expected when a file cannot be read or written. It takes the bare file
// name, such as "document.json", not a path, because that is all the message shows.
std::string fileFailure(const std::string& fileName) {
    return "Copying “" + fileName + fileFailureHint;
}

// Reads the whole file and decodes it with the tool's own coding context, so a test compares typed
// values instead of JSON text. The caller picks the response type that fits the directives' kind;
// nothing in the file is checked to say which it is.
template <class Response> Response readResponse(const fs::path& file) {
    platform::json::Reader reader;
    return Response::decode(reader.parse(platform::fs::readFile(file), quarveltool::makeCodingContext(true)));
}

// Parses the file without a response type, so keys that a typed decode might pass over still show
// up. Callers compare the whole vector, which makes both the set of keys and their order part of
// the expectation.
std::vector<std::string> topLevelKeys(const fs::path& file) {
    platform::json::Reader reader;
    std::vector<std::string> keys;
    for (auto key : reader.parse(platform::fs::readFile(file), {}).container().allKeys()) {
        keys.emplace_back(key);
    }
    return keys;
}

// Works for screens and components alike, since both are lists of pointers to something with a
// name. The order is kept, because several tests check exactly that.
std::vector<std::string> names(const auto& collections) {
    std::vector<std::string> result;
    for (const auto& collection : collections) {
        result.push_back(collection->name);
    }
    return result;
}

// Merges screens and components, for tests that ask whether a layer was converted at all and not
// what it became. Being a set, it drops duplicates; a test that cares about them compares its size
// with the two lists' sizes added together.
std::set<std::string> sourceIdentifiers(const Parse::ParseArtboardsResponse& response) {
    std::set<std::string> identifiers;
    auto add = [&identifiers](const auto& collections) {
        for (const auto& collection : collections) {
            identifiers.emplace(collection->sourceIdentifier.value().rawValue());
        }
    };
    add(response.screens);
    add(response.components);
    return identifiers;
}

// The requested layers that became no screen or component, in the order they were warned about.
std::vector<std::string> warnedIdentifiers(const Envelope& envelope) {
    // Every log must be a warning with a detail text, including those whose message has another
    // form and is not collected. From "Converting artboard UNKNOWN failed", 34 characters long,
    // the prefix takes 20 and the suffix 7, which leaves the 7 characters of UNKNOWN starting at
    // position 20.
    std::vector<std::string> identifiers;
    for (const auto& log : envelope.logs) {
        EXPECT_EQ(log.kind, "warning") << log.message;
        const std::string prefix = "Converting artboard ";
        const std::string suffix = " failed";
        if (log.message.starts_with(prefix) && log.message.ends_with(suffix)) {
            identifiers.push_back(
                log.message.substr(prefix.size(), log.message.size() - prefix.size() - suffix.size()));
        }
        EXPECT_NE(log.detail, "");
    }
    return identifiers;
}

std::vector<std::string> colorNames(const std::vector<std::shared_ptr<ModelKit::Color>>& colors) {
    std::vector<std::string> result;
    for (const auto& color : colors) {
        // A colour may have no name. The placeholder keeps its position in the list and makes a
        // mismatch readable in the failure output.
        result.push_back(color->name ? color->name->str() : "(none)");
    }
    return result;
}

// A directives property list as the maker's plugin writes it, in its XML form.
struct Directives {
    std::string kind;
    std::string version = "100";
    std::string documentPath = "Sample.sketch";
    std::vector<std::string> artboardIdentifiers;
    // Three states matter here: no value leaves the pageIds key out, an empty vector writes an
    // empty array, and a filled one lists the pages.
    std::optional<std::vector<std::string>> pageIdentifiers;

    std::string xml() const {
        std::string text = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
        text += entry("path", documentPath) + entry("version", version) + entry("type", kind) +
                entry("sketchtoolPath", "/Applications/Sketch.app/Contents/MacOS/sketchtool");
        // Only the artboards kind carries artboard keys. For "colors" or "textStyles" any
        // identifiers set on the struct are left out of the text.
        if (kind == "artboards") {
            text += "<key>artboardIds</key>" + array(artboardIdentifiers) + "<key>containsArtboard</key><true/>";
        }
        if (pageIdentifiers) {
            text += "<key>pageIds</key>" + array(*pageIdentifiers);
        }
        return text + "</dict></plist>";
    }

private:
    // The value is escaped, since a path may hold characters such as an ampersand that would break
    // the XML. The key goes in as it is, so it must be plain text.
    static std::string entry(const std::string& key, const std::string& value) {
        return "<key>" + key + "</key><string>" + escapedXML(value) + "</string>";
    }
    static std::string array(const std::vector<std::string>& values) {
        std::string text = "<array>";
        for (const auto& value : values) {
            text += "<string>" + escapedXML(value) + "</string>";
        }
        return text + "</array>";
    }
};

// For the kinds that need no layer list, "colors" and "textStyles". The version stands for the
// Sketch version, which the colour rounding test varies.
Directives kindDirectives(const std::string& kind, const std::string& version = "100") {
    Directives directives;
    directives.kind = kind;
    directives.version = version;
    return directives;
}

// Leaving the second argument out omits the pageIds key altogether, which differs in the XML from
// passing an empty vector.
Directives artboardDirectives(const std::vector<std::string>& artboardIdentifiers,
                              std::optional<std::vector<std::string>> pageIdentifiers = std::nullopt) {
    Directives directives;
    directives.kind = "artboards";
    directives.artboardIdentifiers = artboardIdentifiers;
    directives.pageIdentifiers = std::move(pageIdentifiers);
    return directives;
}

// Sketch page JSON, as small as the reader accepts.
std::string layerJSON(const std::string& layerClass, const std::string& identifier, const std::string& name, double x,
                      const std::string& members = "") {
    // The members text is pasted right after the last fixed member, so it must be empty or start
    // with a comma. Names and identifiers are not escaped and must hold no quotation marks or
    // backslashes. Every layer is 100 by 200 at y 0, so only x decides whether two of them
    // overlap: 0 and 200 lie apart, 0 and 50 do not.
    return R"({"_class":")" + layerClass + R"(","do_objectID":")" + identifier + R"(","name":")" + name +
           R"(","frame":{"_class":"rect","x":)" + std::to_string(x) +
           R"(,"y":0,"width":100,"height":200},"isVisible":true,"isFlippedHorizontal":false,)"
           R"("isFlippedVertical":false)" +
           members + "}";
}

// An artboard without children. Tests that need layers inside one call layerJSON() themselves with
// their own layers list.
std::string artboardJSON(const std::string& identifier, const std::string& name, double x) {
    return layerJSON("artboard", identifier, name, x, R"(,"includeBackgroundColorInExport":false,"layers":[])");
}

std::string pageJSON(const std::string& identifier, const std::vector<std::string>& layers) {
    std::string joined;
    for (const auto& layer : layers) {
        // Puts a comma before every layer but the first: "a" and "b" become "a,b". An empty list
        // gives an empty layers array, which is still valid JSON.
        joined += (joined.empty() ? "" : ",") + layer;
    }
    return R"({"_class":"page","do_objectID":")" + identifier + R"(","name":"Page","layers":[)" + joined + "]}";
}

std::string swatchJSON(const std::string& identifier, const std::string& name, double red) {
    return R"({"_class":"swatch","do_objectID":")" + identifier + R"(","name":")" + name +
           R"(","value":{"_class":"color","red":)" + std::to_string(red) + R"(,"green":0,"blue":1,"alpha":1}})";
}

// The alignment is the number stored in the paragraph style; the tests use 0 for left and 1 for
// right. The five braces at the end close the paragraph style, the encoded attributes, the text
// style, the style value and the shared style, in that order.
std::string textStyleJSON(const std::string& identifier, const std::string& name, int alignment) {
    return R"({"_class":"sharedStyle","do_objectID":")" + identifier + R"(","name":")" + name +
           R"(","value":{"_class":"style","textStyle":{"_class":"textStyle","encodedAttributes":{)"
           R"("MSAttributedStringFontAttribute":{"_class":"fontDescriptor","attributes":{"name":"Inter","size":14}},)"
           R"("paragraphStyle":{"_class":"paragraphStyle","alignment":)" +
           std::to_string(alignment) + "}}}}}";
}

// Fixture for the parse runs. The test framework builds a new one for each test, so no test sees
// another's files.
class ParseCommand : public ::testing::Test {
protected:
    // Must stay declared before output, whose initialiser uses it; members are initialised in the
    // order of their declaration.
    fixture::TemporaryFolder folder;
    fs::path output = folder / "output";

    // Returns the path to hand to the tool. A second call with the same name overwrites the first
    // list, so a test that needs two at once has to name them apart.
    fs::path writeDirectives(const Directives& directives, const std::string& name = "directives.plist") {
        auto path = folder / name;
        platform::fs::writeFile(path, directives.xml());
        return path;
    }

    // An unpacked document with the given document.json members and pages.
    fs::path writeDocument(const std::string& name, const std::string& documentMembers,
                           const std::map<std::string, std::string>& pages) {
        // The members text follows the document's identifier directly, so like the one for layers
        // it is either empty or begins with a comma. The pages folder is created even when no
        // pages are given, and each map key becomes a file name: "P1" is written to pages/P1.json.
        auto unzip = folder / name;
        fs::create_directories(unzip / "pages");
        platform::fs::writeFile(unzip / "document.json",
                                R"({"_class":"document","do_objectID":"DOC-1")" + documentMembers + "}");
        for (const auto& [identifier, contents] : pages) {
            platform::fs::writeFile(unzip / "pages" / (identifier + ".json"), contents);
        }
        return unzip;
    }

    // Assembles the command line: the document, its unpacked folder, the directives and the output
    // folder, followed by the options. Sample.sketch is not created by these tests; the content
    // comes from the unpacked folder, and the path only turns up again in a message.
    cli::ToolRun run(const fs::path& unzip, const fs::path& directives, const fs::path& outputFolder,
                     const cli::ParseOptions& options = {}) {
        std::vector<std::string> arguments{"parse", (folder / "Sample.sketch").string(), unzip.string(),
                                           directives.string(), outputFolder.string()};
        auto optionArguments = options.arguments();
        arguments.insert(arguments.end(), optionArguments.begin(), optionArguments.end());
        return runTool(arguments);
    }

    // The usual way to run a test: write the directives, run into the shared output folder and
    // decode the envelope. Tests that need another output folder or a process limit call run()
    // directly.
    Envelope parse(const fs::path& unzip, const Directives& directives, const cli::ParseOptions& options = {}) {
        return readEnvelope(run(unzip, writeDirectives(directives), output, options));
    }

    // A successful run and its artboards response.
    Parse::ParseArtboardsResponse parseArtboards(const fs::path& unzip, const Directives& directives,
                                                 const cli::ParseOptions& options = {}) {
        auto envelope = parse(unzip, directives, options);
        EXPECT_TRUE(envelope.success) << envelope.failureDescription;
        // Requires a run without warnings. A test that expects some layers not to be converted has
        // to use parse() and look at the logs itself.
        EXPECT_TRUE(envelope.logs.empty());
        return readResponse<Parse::ParseArtboardsResponse>(output / "parse_output.json");
    }
};

TEST_F(ParseCommand, ConvertsTheSampleDocumentIntoScreensComponentsAndTheirStyles) {
    auto directives = examplesFolder / "directives" / "artboards.plist";
    cli::ParseOptions options;
    options.convertSymbolsToComponents = "true";
    // The artboards' reading order; the sample's layer list gives them in another.
    options.importSortingType = "position";
    auto envelope = readEnvelope(run(sampleFolder, directives, output, options));
    ASSERT_TRUE(envelope.success) << envelope.failureDescription;
    EXPECT_TRUE(envelope.logs.empty());
    EXPECT_EQ(envelope.responseFilePath, (output / "parse_output.json").string());
    // Comparing the complete key list pins down the shape of an artboards response, which carries
    // colours and text styles besides the layers themselves.
    EXPECT_EQ(topLevelKeys(envelope.responseFilePath),
              (std::vector<std::string>{"screens", "components", "colors", "textStyles", "virtualComponents",
                                        "exportIdentifierBySourceIdentifier"}));

    auto response = readResponse<Parse::ParseArtboardsResponse>(envelope.responseFilePath);
    EXPECT_EQ(names(response.screens), (std::vector<std::string>{"Home", "Profile", "Settings"}));
    EXPECT_EQ(names(response.components), std::vector<std::string>{"Primary"});
    // The button master counts among the converted layers because symbol conversion is on; it is
    // the one component, and the other three are the screens.
    EXPECT_EQ(sourceIdentifiers(response),
              (std::set<std::string>{sample::home, sample::profile, sample::settings, sample::buttonMaster}));
    EXPECT_EQ(colorNames(response.colors), (std::vector<std::string>{"Brand Blue", "Ink", "Mist"}));
    ASSERT_EQ(response.textStyles.size(), 2u);
    EXPECT_EQ(response.textStyles[0].name, "Heading/Large");
    EXPECT_EQ(response.textStyles[1].name, "Body/Regular");
    ASSERT_EQ(response.virtualComponents.size(), 1u);
    EXPECT_EQ(response.virtualComponents[0]->sourceIdentifier.rawValue(), sample::buttonMaster);
    // Of the four requested layers only home has an export identifier, so layers without one are
    // expected to be absent from the map instead of having an empty entry.
    EXPECT_EQ(response.exportIdentifierBySourceIdentifier,
              (std::map<std::string, std::string>{{sample::home, "8A3B4C5D-C7D8-48E9-FA0B-0B1C2D3E4F09"}}));

    const auto& home = response.screens[0]->latestVersion()->snapshot();
    // The home screen refers to the button's master by its source identifier, which ties the
    // screen to the component in the same response.
    EXPECT_EQ(home->componentIdentifiers,
              std::vector<ModelKit::Identifier>{ModelKit::Identifier(sample::buttonMaster)});
    ASSERT_TRUE(home->links.has_value());
    EXPECT_EQ(home->links->size(), 1u);
}

TEST_F(ParseCommand, ReadsOnlyDocumentJSONForColoursAndTextStyles) {
    // Ends with one brace more than the members passed to writeDocument(), because here it also
    // closes the document object.
    std::string members = R"(,"sharedSwatches":{"objects":[)" + swatchJSON("SW-1", "Brand", 0.25) +
                          R"(]},"layerTextStyles":{"objects":[)" + textStyleJSON("TS-1", "Body", 0) + "]}}";
    // The folder is made by hand rather than with writeDocument(), which would add a pages folder.
    // Without one, a run that tried to list or read pages for these kinds would have nothing to
    // find.
    auto unzip = folder / "unzip";
    fs::create_directories(unzip);
    platform::fs::writeFile(unzip / "document.json", R"({"_class":"document","do_objectID":"DOC-1")" + members);

    auto envelope = parse(unzip, kindDirectives("colors"));
    ASSERT_TRUE(envelope.success) << envelope.failureDescription;
    EXPECT_EQ(topLevelKeys(envelope.responseFilePath), std::vector<std::string>{"colors"});
    auto colors = readResponse<Parse::ParseColorsResponse>(envelope.responseFilePath).colors;
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_EQ(colors[0]->name, std::optional<std::string>("Brand"));

    // Overwrites the colours response, which has already been decoded above.
    envelope = parse(unzip, kindDirectives("textStyles"));
    ASSERT_TRUE(envelope.success) << envelope.failureDescription;
    EXPECT_EQ(topLevelKeys(envelope.responseFilePath), std::vector<std::string>{"textStyles"});
    auto textStyles = readResponse<Parse::ParseTextStylesResponse>(envelope.responseFilePath).textStyles;
    ASSERT_EQ(textStyles.size(), 1u);
    EXPECT_EQ(textStyles[0].name, "Body");
}

TEST_F(ParseCommand, RoundsColoursFromSketch45On) {
    struct Case {
        const char* version;
        double red;
    };
    // The swatch's red is 0.25, and 0.25 × 255 = 63.75, which becomes 64 when rounded. The
    // versions 100 and 2025.1 show that the comparison is numeric: compared as text, both would
    // sort before 45 and stay unrounded.
    const Case cases[] = {{"44.9", 63.75}, {"45", 64}, {"45.0.1", 64}, {"100", 64}, {"2025.1", 64}};
    auto unzip =
        writeDocument("unzip", R"(,"sharedSwatches":{"objects":[)" + swatchJSON("SW-1", "Brand", 0.25) + "]}", {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        auto envelope = parse(unzip, kindDirectives("colors", c.version));
        ASSERT_TRUE(envelope.success) << envelope.failureDescription;
        auto colors = readResponse<Parse::ParseColorsResponse>(envelope.responseFilePath).colors;
        ASSERT_EQ(colors.size(), 1u);
        EXPECT_EQ(colors[0]->red, c.red);
    }
}

TEST_F(ParseCommand, AlwaysLeavesLeftTextAlignmentOut) {
    // Two styles that differ only in alignment, so the missing value in the first can only come
    // from its being left aligned.
    auto unzip = writeDocument("unzip",
                               R"(,"layerTextStyles":{"objects":[)" + textStyleJSON("TS-1", "Left", 0) + "," +
                                   textStyleJSON("TS-2", "Right", 1) + "]}",
                               {});
    auto envelope = parse(unzip, kindDirectives("textStyles"));
    ASSERT_TRUE(envelope.success) << envelope.failureDescription;
    auto textStyles = readResponse<Parse::ParseTextStylesResponse>(envelope.responseFilePath).textStyles;
    ASSERT_EQ(textStyles.size(), 2u);
    EXPECT_FALSE(textStyles[0].textStyle->alignment().has_value());
    EXPECT_TRUE(textStyles[1].textStyle->alignment().has_value());
}

TEST_F(ParseCommand, TurnsSymbolMastersIntoComponentsForStyleguidesOrWhenAsked) {
    struct Case {
        const char* barrelType;
        const char* convertSymbolsToComponents;
        bool isComponent;
    };
    // A master stays a screen only if the project type and the switched-off option come together.
    // Either a styleguide or the option is enough to make it a component.
    const Case cases[] = {
        {"project", "false", false},
        {"project", "true", true},
        {"styleguide", "false", true},
        {"styleguide", "true", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.barrelType) + " " + c.convertSymbolsToComponents);
        cli::ParseOptions options;
        options.barrelType = c.barrelType;
        options.convertSymbolsToComponents = c.convertSymbolsToComponents;
        auto response = parseArtboards(sampleFolder, artboardDirectives({sample::buttonMaster}), options);
        // Checks both lists, so that a master which appeared as a screen and as a component at
        // once would fail.
        EXPECT_EQ(response.components.size(), c.isComponent ? 1u : 0u);
        EXPECT_EQ(response.screens.size(), c.isComponent ? 0u : 1u);
    }
}

TEST_F(ParseCommand, NamesLayersAndComponentsAsTheNameOptionsSay) {
    struct Case {
        const char* keepGroupedLayerNames;
        const char* keepGroupedSymbolNames;
        const char* useSymbolInstanceNames;
        const char* componentName;
        const char* detachedGroupName;
    };
    // The master is called "Button/Primary" and its instance on the home screen "Start button". By
    // default only the part after the slash is used. Each further row switches on one option and
    // changes one of the two names, which shows that the layer and symbol options act
    // independently.
    const Case cases[] = {
        {"false", "false", "false", "Primary", "Primary"},
        {"true", "false", "false", "Primary", "Button/Primary"},
        {"false", "true", "false", "Button/Primary", "Primary"},
        {"false", "false", "true", "Primary", "Start button"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keepGroupedLayerNames) + c.keepGroupedSymbolNames + c.useSymbolInstanceNames);
        cli::ParseOptions options;
        options.convertSymbolsToComponents = "true";
        options.keepGroupedLayerNames = c.keepGroupedLayerNames;
        options.keepGroupedSymbolNames = c.keepGroupedSymbolNames;
        options.useSymbolInstanceNames = c.useSymbolInstanceNames;
        auto response = parseArtboards(sampleFolder, artboardDirectives({sample::home, sample::buttonMaster}), options);
        EXPECT_EQ(names(response.components), std::vector<std::string>{c.componentName});
        ASSERT_EQ(response.screens.size(), 1u);
        // The snapshot's first layer is the artboard itself, and the layers drawn on it are the
        // children of its group. The detached button is the fourth of those, hence the size check
        // before index 3 is used.
        const auto& artboardLayer = response.screens[0]->latestVersion()->snapshot()->layers().value().at(0);
        const auto* group = artboardLayer->kind().value().asGroup();
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->layers.size(), 4u);
        EXPECT_EQ(group->layers[3]->name, c.detachedGroupName);
    }
}

TEST_F(ParseCommand, OrdersScreensByTheSortingKind) {
    // The x positions are chosen so that the four sortings give four different results. The list
    // order is Beta at 500, Gamma at 0, Alpha at 1000; sorted by position that becomes Gamma,
    // Beta, Alpha, and by name Alpha, Beta, Gamma.
    auto unzip = writeDocument("unzip", "",
                               {{"P1", pageJSON("P1", {artboardJSON("B", "Beta", 500), artboardJSON("C", "Gamma", 0),
                                                       artboardJSON("A", "Alpha", 1000)})}});
    struct Case {
        const char* sortingType;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"layerList", {"Beta", "Gamma", "Alpha"}},
        {"reverseLayerList", {"Alpha", "Gamma", "Beta"}},
        {"name", {"Alpha", "Beta", "Gamma"}},
        {"position", {"Gamma", "Beta", "Alpha"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sortingType);
        cli::ParseOptions options;
        options.importSortingType = c.sortingType;
        EXPECT_EQ(names(parseArtboards(unzip, artboardDirectives({"A", "B", "C"}), options).screens), c.order);
    }
}

TEST_F(ParseCommand, LoadsTheListedPagesOrAllWhenNoneAreListed) {
    const std::vector<std::string> all{sample::home, sample::profile, sample::settings, sample::buttonMaster};
    struct Case {
        std::optional<std::vector<std::string>> pageIdentifiers;
        std::set<std::string> converted;
    };
    // The first two rows differ in the property list, one without a pageIds key and one with an
    // empty array, yet both load every page. The other two name one page each and so convert only
    // the layers on it.
    const Case cases[] = {
        {std::nullopt, {all.begin(), all.end()}},
        {std::vector<std::string>{}, {all.begin(), all.end()}},
        {std::vector<std::string>{sample::appPage}, {sample::home, sample::profile, sample::settings}},
        {std::vector<std::string>{sample::symbolsPage}, {sample::buttonMaster}},
    };
    for (const auto& c : cases) {
        // 99 marks the row without a page list, to tell it from the row whose list is empty and
        // shows 0.
        SCOPED_TRACE(c.pageIdentifiers ? c.pageIdentifiers->size() : 99);
        // Uses parse() and not parseArtboards(), since layers on pages that were not loaded
        // produce warnings.
        auto envelope = parse(sampleFolder, artboardDirectives(all, c.pageIdentifiers));
        ASSERT_TRUE(envelope.success) << envelope.failureDescription;
        auto response = readResponse<Parse::ParseArtboardsResponse>(envelope.responseFilePath);
        EXPECT_EQ(sourceIdentifiers(response), c.converted);
        // Filters the request list without reordering it, because the warnings are expected in the
        // order of the request. For the symbols page alone this gives home, profile, settings.
        std::vector<std::string> missing;
        std::copy_if(all.begin(), all.end(), std::back_inserter(missing),
                     [&c](const auto& identifier) { return !c.converted.contains(identifier); });
        EXPECT_EQ(warnedIdentifiers(envelope), missing);
    }
}

TEST_F(ParseCommand, FailsWhenAListedPageHasNoFile) {
    // One of the two pages exists and even holds the requested artboard, but the missing one still
    // fails the whole run and no response is written.
    auto envelope = parse(
        sampleFolder, artboardDirectives({sample::home}, std::vector<std::string>{sample::appPage, "MISSING-PAGE"}));
    expectFailure(envelope, "fileManager", fileFailure("MISSING-PAGE.json"));
    EXPECT_FALSE(fs::exists(output / "parse_output.json"));
}

// A symbol instance that no detach replaced by what it shows, as a dump without sketchtool leaves a document of Sketch
// 53 or later: it becomes an empty shape layer with its name and frame, showing nothing of its master and standing for
// no component.
TEST_F(ParseCommand, AnUndetachedSymbolInstanceBecomesAnEmptyShapeWithItsNameAndFrame) {
    // The master it points to is not in the document, so nothing could be drawn from it.
    auto instance = layerJSON("symbolInstance", "INSTANCE", "Start button", 0, R"(,"symbolID":"MASTER")");
    auto artboard = layerJSON("artboard", "SCREEN", "Home", 0,
                              R"(,"includeBackgroundColorInExport":false,"layers":[)" + instance + "]");
    auto unzip = writeDocument("unzip", "", {{"P1", pageJSON("P1", {artboard})}});
    cli::ParseOptions options;
    // Symbol conversion is on, so the empty component list below cannot be put down to the option.
    options.convertSymbolsToComponents = "true";
    auto response = parseArtboards(unzip, artboardDirectives({"SCREEN"}), options);
    ASSERT_EQ(response.screens.size(), 1u);
    EXPECT_TRUE(response.components.empty());
    const auto& artboardLayer = response.screens[0]->latestVersion()->snapshot()->layers().value().at(0);
    const auto* group = artboardLayer->kind().value().asGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->layers.size(), 1u);
    const auto& shape = *group->layers[0];
    EXPECT_EQ(shape.name.view(), "Start button");
    EXPECT_EQ(shape.sourceIdentifier, "INSTANCE");
    EXPECT_TRUE(std::holds_alternative<ModelKit::Layer::Kind::Shape>(shape.kind().value().value));
    // These are the fixed frame values from layerJSON(), with the x of 0 passed above.
    EXPECT_EQ(shape.frame, platform::Rect::make(0, 0, 100, 200));
    // Accepts a missing fills list as well as an empty one; either way the shape paints nothing.
    EXPECT_FALSE(shape.fills && !shape.fills->empty());
}

TEST_F(ParseCommand, WarnsAboutEveryRequestedArtboardThatYieldsNoScreen) {
    // Has the members of a regular artboard except isVisible, which is enough to keep it from
    // being converted. It is written out here because layerJSON() always adds that member.
    auto unreadable = R"({"_class":"artboard","do_objectID":"UNREADABLE","name":"No visibility",)"
                      R"("frame":{"_class":"rect","x":0,"y":0,"width":10,"height":10},)"
                      R"("isFlippedHorizontal":false,"isFlippedVertical":false,)"
                      R"("includeBackgroundColorInExport":false,"layers":[]})";
    auto unzip = writeDocument("unzip", R"(,"sharedSwatches":{"objects":[)" + swatchJSON("SW-1", "Brand", 1) + "]}",
                               {{"P1", pageJSON("P1", {artboardJSON("GOOD", "Good", 0), unreadable})}});

    // UNKNOWN is requested twice but warned about once, at its first place in the request. GOOD
    // lies between the two failing layers and is converted, so one bad artboard does not stop the
    // others.
    auto envelope = parse(unzip, artboardDirectives({"UNKNOWN", "GOOD", "UNREADABLE", "UNKNOWN"}));
    ASSERT_TRUE(envelope.success) << envelope.failureDescription;
    EXPECT_EQ(warnedIdentifiers(envelope), (std::vector<std::string>{"UNKNOWN", "UNREADABLE"}));
    auto response = readResponse<Parse::ParseArtboardsResponse>(envelope.responseFilePath);
    EXPECT_EQ(names(response.screens), std::vector<std::string>{"Good"});

    // With nothing converted the run still counts as a success. The response keeps all its keys,
    // and the colours, which come from the document and not from the artboards, are still there.
    envelope = parse(unzip, artboardDirectives({"UNKNOWN"}));
    ASSERT_TRUE(envelope.success) << envelope.failureDescription;
    EXPECT_EQ(warnedIdentifiers(envelope), std::vector<std::string>{"UNKNOWN"});
    EXPECT_EQ(topLevelKeys(envelope.responseFilePath),
              (std::vector<std::string>{"screens", "components", "colors", "textStyles", "virtualComponents",
                                        "exportIdentifierBySourceIdentifier"}));
    // Checks the raw text, as a decoded response could not show whether an empty list was written
    // out or left out.
    EXPECT_TRUE(platform::fs::readFile(envelope.responseFilePath).starts_with(R"({"screens":[],"components":[],)"));
    response = readResponse<Parse::ParseArtboardsResponse>(envelope.responseFilePath);
    EXPECT_EQ(colorNames(response.colors), std::vector<std::string>{"Brand"});
    EXPECT_TRUE(response.exportIdentifierBySourceIdentifier.empty());
}

TEST_F(ParseCommand, CreatesTheOutputFolderWithItsParentsAndReplacesAnEarlierOutput) {
    // None of these three folders exists before the run.
    auto nested = folder / "a" / "b" / "c";
    auto envelope = readEnvelope(run(sampleFolder, writeDirectives(kindDirectives("colors")), nested));
    ASSERT_TRUE(envelope.success) << envelope.failureDescription;
    EXPECT_EQ(envelope.responseFilePath, (nested / "parse_output.json").string());

    platform::fs::writeFile(nested / "parse_output.json", "earlier output");
    envelope = readEnvelope(run(sampleFolder, writeDirectives(kindDirectives("textStyles")), nested));
    ASSERT_TRUE(envelope.success) << envelope.failureDescription;
    EXPECT_EQ(topLevelKeys(nested / "parse_output.json"), std::vector<std::string>{"textStyles"});
    // A default-constructed directory iterator marks the end, so this collects every entry of the
    // folder. Finding only the response shows that no temporary file was left beside it.
    std::vector<fs::path> entries{fs::directory_iterator(nested), fs::directory_iterator()};
    EXPECT_EQ(entries, std::vector<fs::path>{nested / "parse_output.json"});
}

TEST_F(ParseCommand, ResolvesRelativePathsAgainstTheCurrentFolder) {
    // Changes the current folder for the length of the test. The old folder is stored first, as
    // member initialisers run before the constructor body. The object is local to the test, so the
    // folder is switched back before the fixture removes the temporary one.
    struct WorkingFolder {
        fs::path previous = fs::current_path();
        explicit WorkingFolder(const fs::path& folder) { fs::current_path(folder); }
        ~WorkingFolder() { fs::current_path(previous); }
    } workingFolder(folder.path());
    fs::copy(sampleFolder, "unzip", fs::copy_options::recursive);
    writeDirectives(kindDirectives("colors"));

    // All three paths are relative, yet the reported response path is expected to be absolute, so
    // the caller can open it from any folder.
    auto envelope = readEnvelope(run("unzip", "directives.plist", "out"));
    ASSERT_TRUE(envelope.success) << envelope.failureDescription;
    EXPECT_EQ(envelope.responseFilePath, (folder / "out" / "parse_output.json").string());
    EXPECT_TRUE(fs::is_regular_file(folder / "out" / "parse_output.json"));
}

TEST_F(ParseCommand, ReportsFailuresBeforeAndDuringConversionInTheEnvelope) {
    auto noDocument = folder / "empty";
    fs::create_directories(noDocument);

    // The directives are read before the output folder is created, so this failure leaves nothing
    // behind.
    auto envelope = readEnvelope(run(sampleFolder, folder / "missing.plist", output));
    expectFailure(envelope, "sketchDirectives", "Collecting data from the Sketch plugin failed with an error.");
    EXPECT_FALSE(fs::exists(output));

    // A regular file stands where the output folder should be. The document folder is empty too,
    // but the error names "plain", which shows that the output folder is dealt with before
    // document.json is read.
    platform::fs::writeFile(folder / "plain", "a file");
    envelope = readEnvelope(run(noDocument, writeDirectives(kindDirectives("colors")), folder / "plain"));
    expectFailure(envelope, "fileManager", fileFailure("plain"));

    // A response from an earlier run must survive a run that fails while reading the document.
    fs::create_directories(output);
    platform::fs::writeFile(output / "parse_output.json", "earlier output");
    envelope = parse(noDocument, kindDirectives("colors"));
    expectFailure(envelope, "fileManager", fileFailure("document.json"));
    EXPECT_EQ(platform::fs::readFile(output / "parse_output.json"), "earlier output");

    // A document.json that exists but cannot be parsed is reported under another kind than a
    // missing one, and with a general description that names no file.
    platform::fs::writeFile(noDocument / "document.json", "{not json");
    envelope = parse(noDocument, kindDirectives("colors"));
    expectFailure(envelope, "processManager", "Exporting artboards failed with an unusual error.");
}

TEST_F(ParseCommand, LeavesNoPartialFileWhenTheOutputCannotBeWritten) {
    // A folder with the response's own name blocks the write, since a file cannot take the place
    // of a folder.
    fs::create_directories(output / "parse_output.json");
    auto envelope = parse(sampleFolder, kindDirectives("colors"));
    expectFailure(envelope, "fileManager", fileFailure("parse_output.json"));
    // Only the blocking folder may remain; a leftover partial or temporary file would show up as a
    // second entry.
    std::vector<fs::path> entries{fs::directory_iterator(output), fs::directory_iterator()};
    EXPECT_EQ(entries, std::vector<fs::path>{output / "parse_output.json"});
}

TEST_F(ParseCommand, ReadsAndConvertsARepeatedPageOnceWhereItIsFirstNamed) {
    const std::vector<std::string> all{sample::home, sample::profile, sample::settings, sample::buttonMaster};
    auto once = parseArtboards(sampleFolder,
                               artboardDirectives(all, std::vector<std::string>{sample::symbolsPage, sample::appPage}));
    // Kept as text before the second run overwrites the file. The local name hides the fixture's
    // output folder, which is why that one is reached through this.
    auto output = platform::fs::readFile(this->output / "parse_output.json");

    auto repeated = parseArtboards(
        sampleFolder,
        artboardDirectives(all, std::vector<std::string>{sample::symbolsPage, sample::appPage, sample::symbolsPage,
                                                         sample::appPage, sample::appPage}));

    // Three artboards and the symbol master, which stays a screen with the default options. If
    // every mention of a page were converted, the list would give 1 + 3 + 1 + 3 + 3 = 11 screens.
    EXPECT_EQ(repeated.screens.size(), 4u);
    EXPECT_EQ(names(repeated.screens), names(once.screens));
    EXPECT_EQ(platform::fs::readFile(this->output / "parse_output.json"), output);
}

// The output is written out in pieces as it is encoded; every screen arrives whole and in order, whatever the piece
// boundaries cut through.
TEST_F(ParseCommand, WritesAnOutputOfManyPiecesWhole) {
    std::vector<std::string> identifiers;
    std::vector<std::string> artboards;
    std::vector<std::string> expectedNames;
    for (std::size_t index = 0; index < 600; ++index) {
        identifiers.push_back("A" + std::to_string(index));
        expectedNames.push_back("Artboard " + std::to_string(index));
        // A step of 200 with a width of 100 keeps the artboards from overlapping, so none is
        // converted with copies of its neighbours. As x grows with the index, list order and
        // position order are the same.
        artboards.push_back(artboardJSON(identifiers.back(), expectedNames.back(), 200.0 * static_cast<double>(index)));
    }
    auto unzip = writeDocument("many", "", {{"P1", pageJSON("P1", artboards)}});

    auto response = parseArtboards(unzip, artboardDirectives(identifiers));

    // Long enough to be written in several pieces.
    EXPECT_GT(fs::file_size(output / "parse_output.json"), 256u << 10);
    EXPECT_EQ(names(response.screens), expectedNames);
}

TEST_F(ParseCommand, RefusesArtboardsStackedSoThatTheirCopiesWouldDwarfTheDocument) {
    // 1,100 artboards would be converted with 1,208,900 copies, beyond both bounds.
    std::vector<std::string> identifiers;
    std::vector<std::string> artboards;
    // All artboards sit at x 0 with the same size, so each overlaps the 1,099 others: 1,100 ×
    // 1,099 = 1,208,900 copies, above the 1,000,000 named in the message.
    for (std::size_t index = 0; index < 1100; ++index) {
        identifiers.push_back("A" + std::to_string(index));
        artboards.push_back(artboardJSON(identifiers.back(), "Artboard", 0));
    }
    auto unzip = writeDocument("stacked", "", {{"P1", pageJSON("P1", artboards)}});

    auto envelope = parse(unzip, artboardDirectives(identifiers));

    expectFailure(envelope, "fileManager",
                  "The document “" + (folder / "Sample.sketch").string() +
                      "” is not converted: its artboards overlap so much that each would be converted with "
                      "copies of the others, more than 1000000 layers for a document of 1100 layers.\n\n"
                      "☝️ Move the overlapping artboards apart, then try again.");
    EXPECT_FALSE(fs::exists(output / "parse_output.json"));
}

using fixture::ProcessLimit;

TEST_F(ParseCommand, ConvertsGroupsNestedAsDeepAsTheReaderAcceptsWhateverTheStackLimit) {
    // Each group takes two levels of JSON, its frame one more, under the page, its list and the artboard.
    std::string layer = layerJSON("rectangle", "R", "Innermost", 0, R"(,"points":[])");
    // Wraps from the inside out: G0 directly encloses the rectangle and G504 is the outermost. The
    // page, its list, the artboard and its list take levels 1 to 4, the 505 groups take 1,010
    // more, the rectangle is at 1,015 and its frame at 1,016.
    for (int level = 0; level < 505; ++level) {
        layer = layerJSON("group", "G" + std::to_string(level), "Group", 1, R"(,"layers":[)" + layer + "]");
    }
    auto artboard =
        layerJSON("artboard", "A", "Deep", 0, R"(,"includeBackgroundColorInExport":false,"layers":[)" + layer + "]");
    auto unzip = writeDocument("deep", "", {{"P1", pageJSON("P1", {artboard})}});
    auto directives = writeDirectives(artboardDirectives({"A"}));

    // Declared outside the block because the result is read after it. It hides the fixture's
    // method of the same name, hence the call through this.
    cli::ToolRun run;
    {
        // 2 << 20 is 2 MiB of stack. The limit object lives only for the block around the run, so
        // the directives are written before it exists and the envelope is decoded after it is
        // gone.
        ProcessLimit stack(RLIMIT_STACK, 2 << 20);
        run = this->run(unzip, directives, output);
    }

    auto envelope = readEnvelope(run);
    ASSERT_TRUE(envelope.success) << envelope.failureDescription;
    EXPECT_EQ(readResponse<Parse::ParseArtboardsResponse>(output / "parse_output.json").screens.size(), 1u);
}

TEST_F(ParseCommand, ReportsAWriteBeyondTheFileSizeLimitLikeAFullDisk) {
    // Written before the limit object exists, so the test's own file does not fall under it.
    auto directives = writeDirectives(artboardDirectives({sample::home}));
    cli::ToolRun run;
    {
        // 1,024 bytes are too few for the home screen's response, so the write breaks off partway.
        // On POSIX systems going past this limit raises a signal that ends the process by default,
        // so an envelope arriving at all shows that the tool turns it into an ordinary error.
        ProcessLimit fileSize(RLIMIT_FSIZE, 1024);
        run = this->run(sampleFolder, directives, output);
    }
    expectFailure(readEnvelope(run), "fileManager", fileFailure("parse_output.json"));
    // The output folder itself has been created, but the broken-off file must be gone from it.
    std::vector<fs::path> entries{fs::directory_iterator(output), fs::directory_iterator()};
    EXPECT_TRUE(entries.empty());
}

TEST_F(ParseCommand, RefusesIncompleteOptionsWithoutRunning) {
    auto directives = writeDirectives(kindDirectives("colors"));
    auto complete = cli::ParseOptions().arguments();
    std::vector<std::vector<std::string>> cases;
    // The arguments alternate between an option and its value, so the loop moves in steps of two
    // and removes a pair each time. With n options this gives n cases, each lacking exactly one.
    for (std::size_t option = 0; option < complete.size(); option += 2) {
        auto arguments = complete;
        arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(option),
                        arguments.begin() + static_cast<std::ptrdiff_t>(option) + 2);
        cases.push_back(arguments);
    }
    // Index 3 is the value of the second option. Only the exact lower-case words are taken as a
    // truth value, so these look-alikes must be refused.
    for (const char* word : {"yes", "TRUE", "1"}) {
        auto arguments = complete;
        arguments[3] = word;
        cases.push_back(arguments);
    }
    for (const auto& options : cases) {
        // Calls the tool directly, since run() can only add a complete set of options.
        std::vector<std::string> arguments{"parse", "Sample.sketch", sampleFolder.string(), directives.string(),
                                           output.string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        auto toolRun = runTool(arguments);
        // A refused command line looks unlike a failed parse: a non-zero exit status, a message on
        // standard error and no envelope. That is why readEnvelope() is not used here.
        EXPECT_NE(toolRun.exitStatus, 0);
        EXPECT_EQ(toolRun.standardOutput, "");
        EXPECT_NE(toolRun.standardError, "");
    }
    EXPECT_FALSE(fs::exists(output));
}

// The outside corpus, unpacked by dump as the caller would, then parsed whole: every artboard and symbol master of
// every page asked for, and the colours and text styles.
class ParseCorpusDocument : public ParseCommand {
protected:
    // Versions below the detach thresholds, so that dump only unpacks.
    fs::path unpack(const fs::path& document) {
        // The kind does not matter for unpacking. The version is what keeps dump from detaching,
        // and the document path has to name the real file, unlike the default one.
        auto plist = kindDirectives("colors", "52");
        plist.documentPath = document.string();
        // Has its own name so that it stays apart from the directives.plist which the later parse
        // runs write.
        auto directives = writeDirectives(plist, "dump.plist");
        auto toolRun =
            runTool({"dump", (folder / "dump").string(), directives.string(), "--use-symbol-instance-names", "false"});
        platform::json::Reader reader;
        auto keys = reader.parse(toolRun.standardOutput, {}).container();
        EXPECT_TRUE(keys.decode<bool>("success")) << toolRun.standardOutput;
        return keys.nestedContainer("body").decode<std::string>("unzipPath");
    }

    static std::vector<std::string> artboardsAndSymbolMasters(const fs::path& unzip) {
        std::vector<std::string> identifiers;
        platform::json::Reader reader;
        for (const auto& page : fs::directory_iterator(unzip / "pages")) {
            // Looks only at the layers directly on a page and does not descend into groups. The
            // pages come in whatever order the file system lists them, so callers should not rely
            // on the order of the result.
            auto layers = reader.parseFile(page.path(), {}).container().nestedUnkeyedContainer("layers");
            while (!layers.isAtEnd()) {
                auto layer = layers.nestedContainer();
                auto layerClass = layer.decode<std::string>("_class");
                if (layerClass == "artboard" || layerClass == "symbolMaster") {
                    identifiers.push_back(layer.decode<std::string>("do_objectID"));
                }
            }
        }
        return identifiers;
    }
};

TEST_F(ParseCorpusDocument, ConvertsEveryRequestedArtboardOrWarnsAboutIt) {
    std::size_t parsed = 0;
    for (const auto& document : testsupport::corpusDocuments()) {
        // Corpus files that are not zip archives are passed over and not counted as parsed.
        if (!testsupport::isZipArchive(document)) {
            continue;
        }
        SCOPED_TRACE(document.filename().string());
        auto unzip = unpack(document);
        auto requested = artboardsAndSymbolMasters(unzip);
        cli::ParseOptions options;
        options.convertSymbolsToComponents = "true";
        // Warnings are allowed for outside documents, so this goes through parse() and not through
        // parseArtboards(), which insists on empty logs.
        auto envelope = parse(unzip, artboardDirectives(requested), options);
        ASSERT_TRUE(envelope.success) << envelope.failureDescription;
        auto response = readResponse<Parse::ParseArtboardsResponse>(envelope.responseFilePath);
        auto converted = sourceIdentifiers(response);
        auto warned = warnedIdentifiers(envelope);
        for (const auto& identifier : requested) {
            bool isWarned = std::find(warned.begin(), warned.end(), identifier) != warned.end();
            // The two values must differ: a requested layer is either converted or warned about.
            // Being both fails, and so does being neither, which would mean it was dropped
            // silently.
            EXPECT_NE(converted.contains(identifier), isWarned) << identifier;
        }
        // The set has dropped duplicates, so equal sizes mean that no layer was converted twice or
        // appeared both as a screen and as a component.
        EXPECT_EQ(response.screens.size() + response.components.size(), converted.size());

        // The colours and text styles of a document should be the same in number whether requested
        // alone or along with its artboards. These runs overwrite the response file, but the
        // artboards response is already in memory.
        envelope = parse(unzip, kindDirectives("colors"));
        ASSERT_TRUE(envelope.success) << envelope.failureDescription;
        EXPECT_EQ(readResponse<Parse::ParseColorsResponse>(envelope.responseFilePath).colors.size(),
                  response.colors.size());
        envelope = parse(unzip, kindDirectives("textStyles"));
        ASSERT_TRUE(envelope.success) << envelope.failureDescription;
        EXPECT_EQ(readResponse<Parse::ParseTextStylesResponse>(envelope.responseFilePath).textStyles.size(),
                  response.textStyles.size());
        ++parsed;
    }
    // Without a usable document the loop checks nothing, so the test is reported as skipped and
    // not as passed.
    if (parsed == 0) {
        GTEST_SKIP() << "The outside corpus at " << QUARVEL_CORPUS_DIR << " holds no zipped document";
    }
}

} // namespace
