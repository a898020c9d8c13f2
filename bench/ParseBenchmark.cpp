// The whole parse command, from the unpacked document and the directives to parse_output.json, against the least
// any parse must do: read and parse the same JSON files and write an output of the same size (ParseFloor). Both run
// as child processes, so that each pays for its own start and first-touch page faults and its peak memory is its
// own. Counters: parse and baseline seconds per run, their ratio, the peak resident memory of the command and of
// the floor, and the command's peak against the size of the input JSON.
// The CountInstructions benchmarks run the command and the floor (ParseFloor, a process that only parses and
// writes) under valgrind's callgrind and count the instructions of each: wall time on a shared machine moves by
// tens of percent, instruction counts hardly at all. They need valgrind (bench/instructions.sh installs it and runs
// them); --benchmark_filter=Parse leaves them out.

#include "Corpus.hpp"
#include "DocumentGenerator.hpp"
#include "TemporaryFolder.hpp"

#include "Platform/FileSystem.hpp"
#include "QuarvelKit/Models/Path.hpp"
#include "QuarvelTool/QuarvelTool.hpp"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view childFlag = "--parse-child";

// A private temporary folder, removed at exit.
using bench::TemporaryFolder;

struct ChildRun {
    int status = -1;
    double seconds = 0;
    // Kilobytes, as the kernel counts them.
    long peakResidentKilobytes = 0;
};

// Runs the program without a shell, its standard output into the file, and waits for it.
ChildRun runChild(const std::string& program, const std::vector<std::string>& arguments, const fs::path& outputFile) {
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : command) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    ChildRun run;
    auto start = Clock::now();
    pid_t child = -1;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return run;
    }
    rusage usage{};
    int status = 0;
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakResidentKilobytes = usage.ru_maxrss;
    return run;
}

std::vector<fs::path> inputFiles(const fs::path& unzipFolder) {
    std::vector<fs::path> files{unzipFolder / QuarvelKit::Path::documentPathComponent};
    for (const auto& entry : fs::directory_iterator(unzipFolder / QuarvelKit::Path::pagesPathComponent)) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    return files;
}

std::size_t totalSize(const std::vector<fs::path>& files) {
    std::size_t bytes = 0;
    for (const auto& file : files) {
        bytes += fs::file_size(file);
    }
    return bytes;
}

// Every artboard and symbol master at the top of a page: what a caller asking for the whole document lists.
std::vector<std::string> requestedIdentifiers(const fs::path& unzipFolder) {
    std::vector<std::string> identifiers;
    simdjson::dom::parser parser;
    for (const auto& file : inputFiles(unzipFolder)) {
        if (file.filename() == QuarvelKit::Path::documentPathComponent) {
            continue;
        }
        for (simdjson::dom::element layer : parser.load(file.string())["layers"].get_array()) {
            std::string_view layerClass = layer["_class"].get_string();
            if (layerClass == "artboard" || layerClass == "symbolMaster") {
                identifiers.emplace_back(std::string_view(layer["do_objectID"].get_string()));
            }
        }
    }
    return identifiers;
}

// What the directives ask for: the artboards (with the document's colours and text styles), or the colours or the
// text styles alone.
constexpr std::string_view artboardsKind = "artboards";
constexpr std::string_view directivesKinds[] = {artboardsKind, "colors", "textStyles"};

fs::path writeDirectives(const fs::path& folder, const std::vector<std::string>& artboardIdentifiers,
                         std::string_view kind) {
    std::string text = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                       "<key>path</key><string>Benchmark.sketch</string>"
                       "<key>sketchtoolPath</key><string>/usr/bin/false</string>"
                       "<key>version</key><string>100</string>"
                       "<key>type</key><string>" +
                       std::string(kind) + "</string>";
    if (kind == artboardsKind) {
        text += "<key>containsArtboard</key><true/><key>artboardIds</key><array>";
        for (const auto& identifier : artboardIdentifiers) {
            text += "<string>" + identifier + "</string>";
        }
        text += "</array>";
    }
    text += "</dict></plist>";
    auto path = folder / "directives.plist";
    platform::fs::writeFile(path, text);
    return path;
}

// The floor process's arguments: write as many bytes as the command wrote, after parsing each of the files once.
std::vector<std::string> floorArguments(const std::vector<fs::path>& files, std::size_t outputBytes,
                                        const fs::path& outputFile) {
    std::vector<std::string> arguments{std::to_string(outputBytes), outputFile.string()};
    for (const auto& file : files) {
        arguments.push_back(file.string());
    }
    return arguments;
}

// The floor runs as a process of its own, as the command does, so that both pay for starting and for first touching
// their memory.
ChildRun runFloor(const std::vector<fs::path>& files, std::size_t outputBytes, const fs::path& workFolder) {
    return runChild(PARSE_FLOOR_EXECUTABLE, floorArguments(files, outputBytes, workFolder / "floor_output.json"),
                    "/dev/null");
}

std::vector<std::string> parseArguments(const fs::path& unzipFolder, const fs::path& workFolder,
                                        std::string_view kind) {
    auto directives = writeDirectives(workFolder, requestedIdentifiers(unzipFolder), kind);
    return {std::string(childFlag),
            "parse",
            (workFolder / "Benchmark.sketch").string(),
            unzipFolder.string(),
            directives.string(),
            (workFolder / "output").string(),
            "--barrel-type",
            "project",
            "--keep-grouped-layer-names",
            "false",
            "--keep-grouped-symbol-names",
            "false",
            "--use-symbol-instance-names",
            "false",
            "--convert-symbols-to-components",
            "true",
            "--import-sorting-type",
            "position"};
}

void parseRepeatedly(benchmark::State& state, const fs::path& unzipFolder, const fs::path& workFolder,
                     std::string_view kind) {
    auto files = inputFiles(unzipFolder);
    auto arguments = parseArguments(unzipFolder, workFolder, kind);
    auto outputFolder = workFolder / "output";
    double parseTotal = 0;
    double baselineTotal = 0;
    long peakKilobytes = 0;
    long floorPeakKilobytes = 0;
    std::size_t outputBytes = 0;
    for (auto _ : state) {
        auto run = runChild("/proc/self/exe", arguments, workFolder / "envelope.json");
        auto envelope = platform::fs::readFile(workFolder / "envelope.json");
        if (run.status != 0 || !envelope.starts_with(R"({"success":true)")) {
            state.SkipWithError(("The parse command failed: " + envelope).c_str());
            return;
        }
        outputBytes = fs::file_size(outputFolder / "parse_output.json");
        auto floor = runFloor(files, outputBytes, workFolder);
        if (floor.status != 0) {
            state.SkipWithError("The floor process failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        parseTotal += run.seconds;
        baselineTotal += floor.seconds;
        peakKilobytes = std::max(peakKilobytes, run.peakResidentKilobytes);
        floorPeakKilobytes = std::max(floorPeakKilobytes, floor.peakResidentKilobytes);
    }
    double inputMegabytes = static_cast<double>(totalSize(files)) / (1 << 20);
    double peakMegabytes = static_cast<double>(peakKilobytes) / 1024;
    state.counters["parseSeconds"] = benchmark::Counter(parseTotal, benchmark::Counter::kAvgIterations);
    state.counters["baselineSeconds"] = benchmark::Counter(baselineTotal, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = parseTotal / baselineTotal;
    state.counters["inputMB"] = inputMegabytes;
    state.counters["outputMB"] = static_cast<double>(outputBytes) / (1 << 20);
    state.counters["peakMB"] = peakMegabytes;
    state.counters["peakPerInput"] = peakMegabytes / inputMegabytes;
    state.counters["floorPeakMB"] = static_cast<double>(floorPeakKilobytes) / 1024;
}

void parseRepeatedly(benchmark::State& state, const fs::path& unzipFolder, const fs::path& workFolder) {
    parseRepeatedly(state, unzipFolder, workFolder, artboardsKind);
}

constexpr std::string_view valgrindPath = "/usr/bin/valgrind";

// The instructions the command executes under callgrind, or nothing when the run failed.
std::optional<double> countInstructions(const std::string& program, const std::vector<std::string>& arguments,
                                        const fs::path& workFolder) {
    auto log = workFolder / "callgrind.log";
    std::vector<std::string> valgrindArguments{"--tool=callgrind", "--callgrind-out-file=/dev/null",
                                               "--log-file=" + log.string(), program};
    valgrindArguments.insert(valgrindArguments.end(), arguments.begin(), arguments.end());
    auto run = runChild(std::string(valgrindPath), valgrindArguments, workFolder / "envelope.json");
    if (run.status != 0) {
        return std::nullopt;
    }
    // callgrind closes its log with "==<pid>== Collected : <count>".
    auto text = platform::fs::readFile(log);
    constexpr std::string_view marker = "Collected : ";
    auto found = text.rfind(marker);
    if (found == std::string::npos) {
        return std::nullopt;
    }
    auto start = text.data() + found + marker.size();
    unsigned long long count = 0;
    if (std::from_chars(start, text.data() + text.size(), count).ec != std::errc()) {
        return std::nullopt;
    }
    return static_cast<double>(count);
}

void countParseInstructions(benchmark::State& state, const fs::path& unzipFolder, const fs::path& workFolder,
                            std::string_view kind) {
    if (!fs::exists(valgrindPath)) {
        state.SkipWithError("valgrind is missing: bench/instructions.sh installs it");
        return;
    }
    auto files = inputFiles(unzipFolder);
    auto arguments = parseArguments(unzipFolder, workFolder, kind);
    auto self = fs::read_symlink("/proc/self/exe").string();
    double parseInstructions = 0;
    double floorInstructions = 0;
    for (auto _ : state) {
        auto parse = countInstructions(self, arguments, workFolder);
        auto envelope = platform::fs::readFile(workFolder / "envelope.json");
        if (!parse || !envelope.starts_with(R"({"success":true)")) {
            state.SkipWithError(("The parse command failed: " + envelope).c_str());
            return;
        }
        auto outputBytes = fs::file_size(workFolder / "output" / "parse_output.json");
        auto floor = countInstructions(PARSE_FLOOR_EXECUTABLE,
                                       floorArguments(files, outputBytes, workFolder / "floor_output.json"), workFolder);
        if (!floor) {
            state.SkipWithError("The floor process failed");
            return;
        }
        parseInstructions = *parse;
        floorInstructions = *floor;
    }
    state.counters["parseMInstructions"] = parseInstructions / 1e6;
    state.counters["floorMInstructions"] = floorInstructions / 1e6;
    state.counters["instructionRatio"] = parseInstructions / floorInstructions;
}

void countParseInstructions(benchmark::State& state, const fs::path& unzipFolder, const fs::path& workFolder) {
    countParseInstructions(state, unzipFolder, workFolder, artboardsKind);
}

using Measure = void (*)(benchmark::State&, const fs::path& unzipFolder, const fs::path& workFolder);
using MeasureOfKind = void (*)(benchmark::State&, const fs::path& unzipFolder, const fs::path& workFolder,
                               std::string_view kind);

using bench::largestCorpusDocument;

// Seconds (or instructions) of the command, and of its floor, per screen or component: flat as the document grows
// when no step of the conversion costs more per collection in a larger document.
void reportPerCollection(benchmark::State& state, const fs::path& unzipFolder) {
    auto collections = static_cast<double>(requestedIdentifiers(unzipFolder).size());
    state.counters["collections"] = collections;
    auto& counters = state.counters;
    if (counters.contains("parseSeconds")) {
        counters["microsecondsPerCollection"] = 1e6 * counters["parseSeconds"].value / collections;
        counters["floorMicrosecondsPerCollection"] = 1e6 * counters["baselineSeconds"].value / collections;
    }
    if (counters.contains("parseMInstructions")) {
        counters["kInstructionsPerCollection"] = 1e3 * counters["parseMInstructions"].value / collections;
    }
}

// Unzips the largest corpus document's document.json and pages into the folder; false when there is none.
bool unzipLargestCorpusDocument(benchmark::State& state, const fs::path& unzipFolder) {
    auto sketchFile = largestCorpusDocument();
    if (!sketchFile) {
        state.SkipWithError("The outside corpus is absent; set QUARVEL_CORPUS_DIR");
        return false;
    }
    auto unzip = runChild("/usr/bin/unzip",
                          {"-q", sketchFile->string(), std::string(QuarvelKit::Path::documentPathComponent),
                           QuarvelKit::Path::pagePathComponent("*"), "-d", unzipFolder.string()},
                          "/dev/null");
    if (unzip.status != 0) {
        state.SkipWithError("Unzipping the corpus document failed");
        return false;
    }
    state.SetLabel(sketchFile->filename().string());
    return true;
}

void onLargestCorpusDocument(benchmark::State& state, Measure measure) {
    TemporaryFolder folder;
    auto unzipFolder = folder.path() / "unzip";
    if (unzipLargestCorpusDocument(state, unzipFolder)) {
        measure(state, unzipFolder, folder.path());
    }
}

// The largest corpus document with each page 1, 4 and 16 times, every copy with identifiers of its own: the copies'
// screens lie on top of each other, and the position sort reads them all together.
void onGrowingCorpusDocument(benchmark::State& state, Measure measure) {
    TemporaryFolder folder;
    auto corpusFolder = folder.path() / "corpus";
    if (!unzipLargestCorpusDocument(state, corpusFolder)) {
        return;
    }
    auto unzipFolder = folder.path() / "unzip";
    bench::replicatePages(corpusFolder, unzipFolder, static_cast<std::size_t>(state.range(0)));
    measure(state, unzipFolder, folder.path());
    reportPerCollection(state, unzipFolder);
}

void onGeneratedDocument(benchmark::State& state, Measure measure) {
    TemporaryFolder folder;
    auto unzipFolder = folder.path() / "unzip";
    bench::DocumentGenerator::writeDocument(unzipFolder, static_cast<std::size_t>(state.range(0)) << 20);
    measure(state, unzipFolder, folder.path());
}


// The generated layout on 1, 4 and 16 times as many pages (about 100, 400 and 1,550 artboards of one group each),
// each page with fresh identifiers: the artboards of the pages lie on top of each other, and the position sort
// reads them all together.
void ParseGrowingDocument(benchmark::State& state) {
    TemporaryFolder folder;
    auto unzipFolder = folder.path() / "unzip";
    auto copies = static_cast<std::size_t>(state.range(0));
    bench::DocumentGenerator::writeDocument(unzipFolder, copies << 22, 4 * copies, 1);
    parseRepeatedly(state, unzipFolder, folder.path());
    reportPerCollection(state, unzipFolder);
}

// Empty artboards in a column, in a row with a wide layer far below, at one spot on pages of their own, and packed
// as symbols on pages stacked on each other.
void ParseArtboardLayout(benchmark::State& state) {
    using Layout = bench::DocumentGenerator::ArtboardLayout;
    TemporaryFolder folder;
    auto unzipFolder = folder.path() / "unzip";
    auto layout = static_cast<Layout>(state.range(0));
    bench::DocumentGenerator::writeLayoutDocument(unzipFolder, static_cast<std::size_t>(state.range(1)), layout);
    constexpr const char* labels[] = {"column", "row with a wide layer far away", "one spot on separate pages",
                                      "stacked symbol sheets"};
    state.SetLabel(labels[state.range(0)]);
    parseRepeatedly(state, unzipFolder, folder.path());
    reportPerCollection(state, unzipFolder);
}

// An icon library of 1, 2, 4 and 16 sheets of 600 icons, every sheet alike and each on a page of its own, so that
// the sheets' icons lie on top of each other: rows whose icons' tops lie up to 12 points apart give a reading order
// by rows in which frames go before earlier ones, and the position sort reads all the sheets together.
void onUnevenIconSheets(benchmark::State& state, Measure measure) {
    using Generator = bench::DocumentGenerator;
    TemporaryFolder folder;
    auto unzipFolder = folder.path() / "unzip";
    Generator::writeLayoutDocument(unzipFolder, static_cast<std::size_t>(state.range(0)) * Generator::iconsPerSheet,
                                   Generator::ArtboardLayout::unevenIconSheets);
    measure(state, unzipFolder, folder.path());
    reportPerCollection(state, unzipFolder);
}

// Peak memory against the floor's as the output grows with the square of the artboards: it should follow the largest
// collection, not the output.
void onStackedArtboards(benchmark::State& state, Measure measure) {
    TemporaryFolder folder;
    auto unzipFolder = folder.path() / "unzip";
    bench::DocumentGenerator::writeStackedArtboards(unzipFolder, static_cast<std::size_t>(state.range(0)));
    measure(state, unzipFolder, folder.path());
}

// Seconds (or instructions) of the command per layer of the document: flat as the document grows when no step of
// the conversion costs more per layer in a larger document.
void reportPerLayer(benchmark::State& state, std::size_t layerCount) {
    auto layers = static_cast<double>(layerCount);
    state.counters["layers"] = layers;
    auto& counters = state.counters;
    if (counters.contains("parseSeconds")) {
        counters["microsecondsPerLayer"] = 1e6 * counters["parseSeconds"].value / layers;
    }
    if (counters.contains("parseMInstructions")) {
        counters["instructionsPerLayer"] = 1e6 * counters["parseMInstructions"].value / layers;
    }
}

// One artboard holding groups nested 50, 100, 200 and 400 deep, the innermost holding 25 times as many rectangles as
// there are groups, every group with an export format or (second argument 0) none: each exportable group asks whether
// a bitmap lies anywhere below it, and the answer should cost no more than converting the layers does. Per layer, the
// time or instructions should stay flat as the document doubles, and match those without export formats.
void onNestedGroups(benchmark::State& state, Measure measure) {
    TemporaryFolder folder;
    auto unzipFolder = folder.path() / "unzip";
    auto depth = static_cast<std::size_t>(state.range(0));
    auto rectangles = 25 * depth;
    bench::DocumentGenerator::writeNestedGroups(unzipFolder, depth, rectangles, state.range(1) != 0);
    state.SetLabel(state.range(1) != 0 ? "exportable groups" : "plain groups");
    measure(state, unzipFolder, folder.path());
    reportPerLayer(state, depth + rectangles);
}

// Where the nested groups stand and how wide their rectangles are, by the benchmarks' second argument: at whole
// numbers; fitted to rectangles 10.3 wide, so that a group's far edge is no short binary fraction; and at 0.1, 0.3
// and 1e-10 in their parents, so that the places add up next to whole numbers every few groups or stay just past
// one.
struct NestedCase {
    const char* label;
    bench::NestedPlaces places;
};
constexpr NestedCase nestedCases[] = {
    {"whole numbers", {}},
    {"fitted to 10.3 wide rectangles", {.rectangleWidth = 10.3, .isFitted = true}},
    {"groups at 0.1", {.groupPlace = 0.1}},
    {"groups at 0.3", {.groupPlace = 0.3}},
    {"groups at 1e-10", {.groupPlace = 1e-10}},
};

// The same 30,000 painted rectangles below 1, 50 and 450 plain groups nested in each other, every group's render frame
// covering them all, with the groups at the places of the case: each group looks at its own layers alone, and each
// layer is pointed at its snapshot once. Per layer, the time or instructions should stay flat as the groups nest
// deeper, wherever the groups stand.
void onDeeplyNestedRectangles(benchmark::State& state, Measure measure) {
    TemporaryFolder folder;
    auto unzipFolder = folder.path() / "unzip";
    auto depth = static_cast<std::size_t>(state.range(0));
    const auto& nestedCase = nestedCases[state.range(1)];
    constexpr std::size_t rectangles = 30000;
    bench::DocumentGenerator::writeNestedPaintedRectangles(unzipFolder, depth, rectangles, nestedCase.places);
    state.SetLabel(nestedCase.label);
    measure(state, unzipFolder, folder.path());
    reportPerLayer(state, depth + rectangles);
}

// Slices that ask whether a bitmap lies under them, none finding one: in groups nested 50, 100, 200 and 400 deep, each
// group holding a slice that exports its group only and a bitmap beside the slices, the innermost also holding 25
// times as many rectangles as there are groups (second argument 0); or 1,250 to 10,000 slices beside as many bitmaps
// (second argument 1). Each slice looks among the bitmaps of its scope, and the answers should cost no more than
// converting the layers does: per layer, the time or instructions of the nested slices should match those of as
// many plain nested groups (ParseNestedGroups), and those of the slices beside bitmaps stay flat as they double.
void onSlices(benchmark::State& state, Measure measure) {
    TemporaryFolder folder;
    auto unzipFolder = folder.path() / "unzip";
    auto count = static_cast<std::size_t>(state.range(0));
    std::size_t layers = 0;
    if (state.range(1) == 0) {
        bench::DocumentGenerator::writeNestedGroupOnlySlices(unzipFolder, count, 25 * count, true);
        state.SetLabel("nested group-only slices");
        layers = 3 * count + 25 * count;
    } else {
        bench::DocumentGenerator::writeSlicesBesideBitmaps(unzipFolder, count);
        state.SetLabel("slices beside bitmaps");
        layers = 2 * count;
    }
    measure(state, unzipFolder, folder.path());
    reportPerLayer(state, layers);
}

// 1,000 to 8,000 symbol masters on one spot, and far from them three whose rows go round in a circle, so that the
// position sort cannot take the row order as the reading order of every group: per master, the time or instructions
// should stay flat as the pile doubles.
void onPileOfSymbolMasters(benchmark::State& state, Measure measure) {
    TemporaryFolder folder;
    auto unzipFolder = folder.path() / "unzip";
    bench::DocumentGenerator::writePileOfSymbolMasters(unzipFolder, static_cast<std::size_t>(state.range(0)));
    measure(state, unzipFolder, folder.path());
    reportPerCollection(state, unzipFolder);
}

// 1,000 to 8,000 swatches, as many shared layer styles and text styles in their colours, font references that name
// each other's families, and one artboard of as many text layers and rectangles, each of a shared style of its own
// (DocumentGenerator::writeSharedStyles); the directives ask for the artboards, the colours or the text styles
// (second argument 0, 1 or 2). Every style and layer finds its swatch and shared style, every colour is kept once and
// every text style's font name is adjusted once per candidate after it: per layer, the time or instructions should
// stay flat as the document doubles.
void onSharedStyles(benchmark::State& state, MeasureOfKind measure) {
    TemporaryFolder folder;
    auto unzipFolder = folder.path() / "unzip";
    auto count = static_cast<std::size_t>(state.range(0));
    bench::DocumentGenerator::writeSharedStyles(unzipFolder, count);
    auto kind = directivesKinds[state.range(1)];
    state.SetLabel(std::string(kind));
    measure(state, unzipFolder, folder.path(), kind);
    reportPerLayer(state, 2 * count);
}

// Peak memory of the command on a document that holds far more than it writes, or writes near its output's budget,
// whether the command writes its output or refuses the document: either way it should stay within its memory bound,
// what reading the document takes and twice the output's budget (about 1.2 GB for these documents).
void measurePeakMemory(benchmark::State& state, const fs::path& unzipFolder, const fs::path& workFolder) {
    auto arguments = parseArguments(unzipFolder, workFolder, artboardsKind);
    auto output = workFolder / "output" / "parse_output.json";
    ChildRun run;
    for (auto _ : state) {
        run = runChild("/proc/self/exe", arguments, workFolder / "envelope.json");
        state.SetIterationTime(run.seconds);
    }
    auto isWritten = platform::fs::readFile(workFolder / "envelope.json").starts_with(R"({"success":true)");
    state.counters["written"] = isWritten ? 1 : 0;
    state.counters["outputMB"] = isWritten ? static_cast<double>(fs::file_size(output)) / (1 << 20) : 0;
    state.counters["peakMB"] = static_cast<double>(run.peakResidentKilobytes) / 1024;
}

// 400 nested groups of one frame, each with 12 shadows (first argument 0) or one (1), whose innermost holds 3,000 or
// 12,400 rectangles that fill it, each taking the shadows of every group around it; or one artboard of 2,600
// rectangles whose colour takes a swatch with a name of 200,000 characters, writing 521 MB (2).
void ParseMemoryHeavyDocument(benchmark::State& state) {
    TemporaryFolder folder;
    auto unzipFolder = folder.path() / "unzip";
    switch (state.range(0)) {
    case 0:
        bench::DocumentGenerator::writeNestedShadowedGroups(unzipFolder, 400, 12, 3000);
        state.SetLabel("nested groups of 12 shadows");
        break;
    case 1:
        bench::DocumentGenerator::writeNestedShadowedGroups(unzipFolder, 400, 1, 12400);
        state.SetLabel("nested groups of one shadow");
        break;
    default:
        bench::DocumentGenerator::writeLongSwatchName(unzipFolder, 200'000, 2600);
        state.SetLabel("long swatch name");
        break;
    }
    measurePeakMemory(state, unzipFolder, folder.path());
}

void ParseLargestCorpusDocument(benchmark::State& state) { onLargestCorpusDocument(state, parseRepeatedly); }
void ParseGeneratedDocument(benchmark::State& state) { onGeneratedDocument(state, parseRepeatedly); }
void CountInstructionsLargestCorpusDocument(benchmark::State& state) {
    onLargestCorpusDocument(state, countParseInstructions);
}
void CountInstructionsGeneratedDocument(benchmark::State& state) { onGeneratedDocument(state, countParseInstructions); }
void ParseGrowingCorpusDocument(benchmark::State& state) { onGrowingCorpusDocument(state, parseRepeatedly); }
void CountInstructionsGrowingCorpusDocument(benchmark::State& state) {
    onGrowingCorpusDocument(state, countParseInstructions);
}
void ParseStackedArtboards(benchmark::State& state) { onStackedArtboards(state, parseRepeatedly); }
void ParseUnevenIconSheets(benchmark::State& state) { onUnevenIconSheets(state, parseRepeatedly); }
void CountInstructionsUnevenIconSheets(benchmark::State& state) { onUnevenIconSheets(state, countParseInstructions); }
void ParseNestedGroups(benchmark::State& state) { onNestedGroups(state, parseRepeatedly); }
void CountInstructionsNestedGroups(benchmark::State& state) { onNestedGroups(state, countParseInstructions); }
void ParseDeeplyNestedRectangles(benchmark::State& state) { onDeeplyNestedRectangles(state, parseRepeatedly); }
void CountInstructionsDeeplyNestedRectangles(benchmark::State& state) {
    onDeeplyNestedRectangles(state, countParseInstructions);
}
void ParseSlices(benchmark::State& state) { onSlices(state, parseRepeatedly); }
void CountInstructionsSlices(benchmark::State& state) { onSlices(state, countParseInstructions); }
void ParsePileOfSymbolMasters(benchmark::State& state) { onPileOfSymbolMasters(state, parseRepeatedly); }
void CountInstructionsPileOfSymbolMasters(benchmark::State& state) {
    onPileOfSymbolMasters(state, countParseInstructions);
}
void ParseSharedStyles(benchmark::State& state) { onSharedStyles(state, parseRepeatedly); }
void CountInstructionsSharedStyles(benchmark::State& state) { onSharedStyles(state, countParseInstructions); }

} // namespace

BENCHMARK(ParseLargestCorpusDocument)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(ParseGeneratedDocument)->Arg(100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ParseGrowingDocument)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ParseGrowingCorpusDocument)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ParseArtboardLayout)
    ->ArgsProduct({{0, 1, 2, 3}, {1250, 5000, 20000}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(ParseStackedArtboards)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(ParseUnevenIconSheets)->Arg(1)->Arg(2)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ParseNestedGroups)->ArgsProduct({{50, 100, 200, 400}, {1, 0}})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ParseDeeplyNestedRectangles)->ArgsProduct({{1, 50, 450}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ParseSlices)->Args({50, 0})->Args({100, 0})->Args({200, 0})->Args({400, 0})->Args({1250, 1})->Args({2500, 1})->Args({5000, 1})->Args({10000, 1})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ParsePileOfSymbolMasters)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ParseSharedStyles)->ArgsProduct({{1000, 2000, 4000, 8000}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ParseMemoryHeavyDocument)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(CountInstructionsLargestCorpusDocument)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CountInstructionsGeneratedDocument)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CountInstructionsGrowingCorpusDocument)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CountInstructionsUnevenIconSheets)->Arg(1)->Arg(2)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CountInstructionsNestedGroups)->ArgsProduct({{50, 100, 200, 400}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CountInstructionsDeeplyNestedRectangles)->ArgsProduct({{1, 50, 450}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CountInstructionsSlices)->Args({50, 0})->Args({100, 0})->Args({200, 0})->Args({400, 0})->Args({1250, 1})->Args({2500, 1})->Args({5000, 1})->Args({10000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CountInstructionsPileOfSymbolMasters)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CountInstructionsSharedStyles)->ArgsProduct({{1000, 2000, 4000, 8000}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->Iterations(1);

// Run as the child, the executable is the tool itself.
int main(int argc, char** argv) {
    if (argc > 1 && argv[1] == childFlag) {
        return quarveltool::QuarvelTool::main(argc - 1, argv + 1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
