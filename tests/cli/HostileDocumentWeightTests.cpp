#include "cli/ProcessLimit.hpp"
#include "cli/ToolRun.hpp"

#include "QuarvelTool/ScopedEnvironment.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/LittleAddressSpace.hpp"
#include "Support/SanitizedBuild.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <sys/resource.h>

// Documents that ask for far more than their size: layers heavy with text copied into stacked artboards, and a page
// of one text too large for the memory the run may use; and stacked artboards of ordinary layers, which pass.

namespace {

namespace fs = std::filesystem;

const std::string memoryFailure = "The document needs more memory than is available.\n\n\u261D\uFE0F Close other "
                                  "applications or divide the document into smaller ones, then try again.";

// Sketch layer JSON, as small as the reader accepts, at the page's origin: up to its members, then whole.
std::string layerOpening(const std::string& layerClass, const std::string& identifier, double size = 100) {
    auto side = std::to_string(size);
    return R"({"_class":")" + layerClass + R"(","do_objectID":")" + identifier + R"(","name":")" + identifier +
           R"(","frame":{"_class":"rect","x":0,"y":0,"width":)" + side + R"(,"height":)" + side +
           R"(},"isVisible":true,"isFlippedHorizontal":false,"isFlippedVertical":false)";
}

std::string layerJSON(const std::string& layerClass, const std::string& identifier, const std::string& members,
                      double size = 100) {
    return layerOpening(layerClass, identifier, size) + members + "}";
}

std::string artboardJSON(const std::string& identifier) {
    return layerJSON("artboard", identifier, R"(,"includeBackgroundColorInExport":false,"layers":[])");
}

// A page file of top-level layers written one after another. A long text is written a piece at a time, never held
// whole: filling memory with it would take the test longer than the run.
class PageFile {
public:
    explicit PageFile(const fs::path& path) : file_(path, std::ios::binary) {
        file_ << R"({"_class":"page","do_objectID":"P1","name":"Page","layers":[)";
    }
    ~PageFile() { file_ << "]}"; }
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    void add(const std::string& layer) {
        file_ << (isEmpty_ ? "" : ",") << layer;
        isEmpty_ = false;
    }

    // A text layer whose text is length letters.
    void addText(const std::string& identifier, std::size_t length) {
        file_ << (isEmpty_ ? "" : ",") << layerOpening("text", identifier)
              << R"(,"attributedString":{"_class":"attributedString","string":")";
        const std::string letters(std::size_t{1} << 16, 't');
        for (std::size_t written = 0; written < length; written += letters.size()) {
            file_.write(letters.data(), static_cast<std::streamsize>(std::min(letters.size(), length - written)));
        }
        file_ << R"(","attributes":[]}})";
        isEmpty_ = false;
    }

private:
    std::ofstream file_;
    bool isEmpty_ = true;
};

using fixture::ProcessLimit;

struct Failure {
    std::string kind;
    std::string description;
};

class HostileDocumentWeight : public ::testing::Test {
protected:
    // An unpacked document whose one page the caller writes, and directives asking for the artboards.
    PageFile writeDocument(const std::vector<std::string>& artboards) {
        fs::create_directories(unzip / "pages");
        platform::fs::writeFile(unzip / "document.json", R"({"_class":"document","do_objectID":"DOC-1"})");
        std::string identifiers;
        for (const auto& artboard : artboards) {
            identifiers += "<string>" + artboard + "</string>";
        }
        platform::fs::writeFile(
            directives,
            R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>path</key>)"
            R"(<string>Sample.sketch</string><key>version</key><string>100</string><key>type</key>)"
            R"(<string>artboards</string><key>sketchtoolPath</key>)"
            R"(<string>/Applications/Sketch.app/Contents/MacOS/sketchtool</string><key>artboardIds</key><array>)" +
                identifiers + R"(</array><key>containsArtboard</key><true/></dict></plist>)");
        return PageFile(unzip / "pages" / "P1.json");
    }

    // Copies of the sample's Home artboard stacked at one place, with the sample's styles and symbols.
    void writeStackedSampleArtboards(std::size_t count);

    cli::ToolRun run() {
        std::vector<std::string> arguments{"parse", document.string(), unzip.string(), directives.string(),
                                           output.string()};
        auto options = cli::ParseOptions().arguments();
        arguments.insert(arguments.end(), options.begin(), options.end());
        return cli::runTool(arguments);
    }

    // The failure the run reports, with nothing written: no output file, and no hidden file it was written to.
    Failure failure(const cli::ToolRun& run) {
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_TRUE(!fs::exists(output) || fs::is_empty(output));
        platform::json::Reader reader;
        auto keys = reader.parse(run.standardOutput, {}).container();
        EXPECT_FALSE(keys.decode<bool>("success")) << run.standardOutput;
        auto body = keys.nestedContainer("body");
        return {body.decode<std::string>("kind"), body.decode<std::string>("description")};
    }

    fixture::TemporaryFolder folder;
    fs::path document = folder / "Sample.sketch";
    fs::path unzip = folder / "unzip";
    fs::path directives = folder / "directives.plist";
    fs::path output = folder / "output";
};

// What the refusal of the output's size says: the bound, and the bytes of JSON the document was read from.
struct RefusedOutput {
    std::size_t bound;
    std::size_t jsonBytes;
};

// Nothing when the failure is not the refusal of the output's size.
std::optional<RefusedOutput> refusedOutput(const Failure& failure, const std::string& document) {
    const std::string opening = "The document \u201C" + document + "\u201D is not converted: ";
    const std::regex reason("it would write more than ([0-9]+) bytes for a document of ([0-9]+) bytes of JSON\\. Each "
                            "artboard is written with copies of the layers that overlap it, and each layer with the "
                            "names of the symbol and styles it uses\\.\n\n\u261D\uFE0F Move the overlapping "
                            "artboards apart or shorten the names that many layers use, then try again\\.");
    std::smatch match;
    if (failure.kind != "fileManager" || !failure.description.starts_with(opening)) {
        return std::nullopt;
    }
    const auto rest = failure.description.substr(opening.size());
    if (!std::regex_match(rest, match, reason)) {
        return std::nullopt;
    }
    return RefusedOutput{std::stoull(match[1]), std::stoull(match[2])};
}

// The bound of the output's size: 512 MiB, or sixteen times the document's JSON where that is more.
std::size_t outputBound(std::size_t jsonBytes) { return std::max(std::size_t{512} << 20, 16 * jsonBytes); }

std::vector<std::string> stackedArtboards(std::size_t count) {
    std::vector<std::string> artboards;
    for (std::size_t index = 0; index < count; ++index) {
        artboards.push_back("A" + std::to_string(index));
    }
    return artboards;
}

} // namespace

// One page-level text of 10 MB under 100 stacked artboards: a document of a few KB compressed that would write 1 GB.
// Far fewer layers are copied than the count allows; what the copies would write passes the output's bound, and is
// refused before any conversion.
TEST_F(HostileDocumentWeight, RefusesALongTextCopiedIntoStackedArtboards) {
    auto artboards = stackedArtboards(100);
    {
        auto page = writeDocument(artboards);
        page.addText("T", std::size_t{10} << 20);
        for (const auto& artboard : artboards) {
            page.add(artboardJSON(artboard));
        }
    }

    auto refused = refusedOutput(failure(run()), document.string());

    ASSERT_TRUE(refused) << "not refused for the size of its output";
    EXPECT_EQ(refused->jsonBytes, fs::file_size(unzip / "document.json") + fs::file_size(unzip / "pages" / "P1.json"));
    EXPECT_EQ(refused->bound, outputBound(refused->jsonBytes));
}

// A page-level group of 100,000 one-point rectangles under 100 artboards: some 10,000,000 copies, within the bound
// of the count (100 times the document's layers), refused before any conversion for what they would write.
TEST_F(HostileDocumentWeight, RefusesAGroupOfManyLayersCopiedIntoStackedArtboards) {
    auto artboards = stackedArtboards(100);
    {
        std::string rectangles;
        for (std::size_t index = 0; index < 100'000; ++index) {
            rectangles += (index ? "," : "") + layerJSON("rectangle", "R" + std::to_string(index), "", 1);
        }
        auto page = writeDocument(artboards);
        page.add(layerJSON("group", "G", R"(,"layers":[)" + rectangles + "]"));
        for (const auto& artboard : artboards) {
            page.add(artboardJSON(artboard));
        }
    }

    auto refused = refusedOutput(failure(run()), document.string());

    ASSERT_TRUE(refused) << "not refused for the size of its output";
    EXPECT_EQ(refused->bound, outputBound(refused->jsonBytes));
}

// A page of one text of 40 MB, parsed with less memory than the parser's buffers for it need (some 700 MB of address
// space): the failure is the one any allocation that fails ends in, not an unusual error. The limit is set in a fresh
// process of this program, which holds little, and the tool it starts inherits it.
TEST_F(HostileDocumentWeight, ReportsAParseWithoutTheMemoryItNeedsAsSuch) {
    SKIP_IF_SANITIZED_BUILD(fixture::sanitizedBuildLacks::addressSpaceLimit);
    fixture::expectInFreshProcess(
        [this] {
            {
                auto page = writeDocument({"A"});
                page.addText("T", std::size_t{40} << 20);
                page.add(artboardJSON("A"));
            }
            cli::ToolRun toolRun;
            {
                ProcessLimit addressSpace(RLIMIT_AS, rlim_t{480} << 20);
                toolRun = run();
            }
            auto reported = failure(toolRun);
            // The fresh process's own folder, which nothing else removes.
            fs::remove_all(folder.path());
            if (reported.kind != "fileManager" || reported.description != memoryFailure) {
                std::cerr << toolRun.standardOutput << toolRun.standardError;
                return 1;
            }
            return 0;
        },
        0);
}

namespace {

const fs::path sampleFolder = fs::path(QUARVEL_EXAMPLES_DIR) / "sample";
const std::string sampleHomeIdentifier = "B7E1C2D3-4F50-4A61-8B72-C3D4E5F60A11";

// The JSON object that begins at the start of the text, read past the braces inside its strings.
std::string objectAt(const std::string& text, std::size_t start) {
    int depth = 0;
    bool isInString = false;
    for (auto index = start; index < text.size(); ++index) {
        char character = text[index];
        if (isInString) {
            index += character == '\\' ? 1 : 0;
            isInString = character != '"';
        } else if (character == '"') {
            isInString = true;
        } else if (character == '{') {
            ++depth;
        } else if (character == '}' && --depth == 0) {
            return text.substr(start, index + 1 - start);
        }
    }
    return {};
}

// The sample's Home artboard as its page file holds it: two texts, a rectangle and a group detached from a symbol
// master of the sample's other page, some 15 KB of JSON.
std::string sampleHomeArtboard() {
    auto page = platform::fs::readFile(sampleFolder / "pages" / "8C2D4E6F-1A3B-4C5D-8E9F-0A1B2C3D4E02.json");
    auto identifier = page.find('"' + sampleHomeIdentifier + '"');
    return identifier == std::string::npos ? std::string() : objectAt(page, page.rfind('{', identifier));
}

void HostileDocumentWeight::writeStackedSampleArtboards(std::size_t count) {
    auto home = sampleHomeArtboard();
    ASSERT_FALSE(home.empty());
    auto artboards = stackedArtboards(count);
    {
        auto page = writeDocument(artboards);
        for (const auto& artboard : artboards) {
            auto copy = home;
            page.add(copy.replace(copy.find(sampleHomeIdentifier), sampleHomeIdentifier.size(), artboard));
        }
    }
    fs::copy_file(sampleFolder / "document.json", unzip / "document.json", fs::copy_options::overwrite_existing);
    fs::copy_file(sampleFolder / "pages" / "3F5A7B9C-2D4E-4F60-8172-93A4B5C6D703.json",
                  unzip / "pages" / "3F5A7B9C-2D4E-4F60-8172-93A4B5C6D703.json");
}

// Whether the failure is the refusal of the document for the memory its conversion would hold.
bool isRefusedForMemory(const Failure& failure, const std::string& document) {
    const std::regex refusal(
        "The document \u201C" + document + "\u201D is not converted: it needs more memory to convert than [0-9]+ "
        "bytes for a document of [0-9]+ bytes of JSON\\. Each artboard is converted with copies of the layers that "
        "overlap it, and each layer with what it takes from the symbol, the styles and the groups around it\\.\n\n"
        "\u261D\uFE0F Move the overlapping artboards apart or shorten the names that many layers use, then try "
        "again\\.");
    return failure.kind == "fileManager" && std::regex_match(failure.description, refusal);
}

} // namespace

// 250 copies of the sample's Home artboard stacked at one place, with the sample's styles and symbols: each is
// converted with copies of the 249 others, some 435,000 copies that write about 300 MB, within the bounds of both the
// copies' count and the output.
TEST_F(HostileDocumentWeight, PassesManyStackedArtboardsOfOrdinaryLayers) {
    ASSERT_NO_FATAL_FAILURE(writeStackedSampleArtboards(250));

    auto toolRun = run();

    EXPECT_EQ(toolRun.exitStatus, 0);
    ASSERT_EQ(toolRun.standardOutput.rfind(R"({"success":true,)", 0), 0u) << toolRun.standardOutput;
    EXPECT_GT(fs::file_size(output / "parse_output.json"), std::size_t{250} << 20);
}

// The same stacked artboards, with the heap made to look past the tool's memory bound at one of its measures or
// another (a library preloaded into the tool has the heap's count read a tebibyte more from then on): the tool
// measures the heap as it allocates, and refuses the document for memory wherever the bound is passed, writing
// nothing.
TEST_F(HostileDocumentWeight, RefusesAConversionForMemoryAtWhicheverMeasureTheHeapIsPastTheBound) {
    ASSERT_NO_FATAL_FAILURE(writeStackedSampleArtboards(250));
    fixture::ScopedEnvironment environment;
    environment.set("LD_PRELOAD", HEAP_PAST_BOUND_LIBRARY);
    // The first reading of the heap's count sets the bound; each later one is a measure.
    for (int reading : {2, 3, 5, 8}) {
        SCOPED_TRACE("the heap past the bound from reading " + std::to_string(reading));
        environment.set("QUARVEL_TEST_HEAP_PAST_BOUND_FROM", std::to_string(reading));
        auto refused = failure(run());
        EXPECT_TRUE(isRefusedForMemory(refused, document.string())) << refused.description;
    }
}

// A document of one empty artboard, whose output is written in one piece, with the tool asking as it writes it for a
// block past its memory bound through an allocation that cannot throw (a library preloaded into the tool asks for one
// at each write to a file): nothing fails, and the conversion comes to its end with the bound passed. The document is
// refused for memory all the same, writing nothing. The refusal is the bound's own failure, which ends the bound's
// wait for one, so that the unwinding may allocate: with the library having each removal of a file allocate, the
// removal of the unwritten output does so, as a destructor might, and the run still reports the same refusal.
TEST_F(HostileDocumentWeight, RefusesForMemoryAConversionThatPassedTheBoundWithNothingFailing) {
    {
        auto page = writeDocument({"A"});
        page.add(artboardJSON("A"));
    }
    fixture::ScopedEnvironment environment;
    environment.set("LD_PRELOAD", BOUND_PASSED_WITHOUT_FAILURE_LIBRARY);
    for (bool isRemovalAllocating : {false, true}) {
        SCOPED_TRACE(isRemovalAllocating ? "the removal of a file allocating" : "nothing else allocating");
        environment.set("QUARVEL_TEST_REMOVAL_ALLOCATES",
                        isRemovalAllocating ? std::optional<std::string>("1") : std::nullopt);
        auto toolRun = run();
        ASSERT_EQ(toolRun.exitStatus, 0) << toolRun.standardError;
        auto refused = failure(toolRun);
        EXPECT_TRUE(isRefusedForMemory(refused, document.string())) << refused.description;
    }
}
