// Loading whole unpacked documents into sources: the largest document of the outside corpus, and a generated
// document of about 100 MB of page JSON. Throughput counts the bytes of "document.json" and the page files.

#include "Corpus.hpp"
#include "DocumentGenerator.hpp"
#include "TemporaryFolder.hpp"

#include "Platform/Process.hpp"
#include "QuarvelKit/Models/Path.hpp"
#include "QuarvelKit/Models/Source.hpp"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using QuarvelKit::DocumentKind;
using QuarvelKit::Path;
using QuarvelKit::Source;

// A private temporary folder, removed at exit.
using bench::TemporaryFolder;

using bench::largestCorpusDocument;

// Unpacks only the document file and the pages, then blocks until the process ends. The promise
// turns the launch's termination callback into a result that can be waited for, and exit status 0
// alone counts as success.
bool unzip(const fs::path& sketchFile, const fs::path& folder) {
    std::promise<int> status;
    // The callback refers to the local promise, so the function has to wait for it before
    // returning.
    platform::Process::launch(
        "/usr/bin/unzip",
        {"-q", "-o", sketchFile.string(), std::string(Path::documentPathComponent), Path::pagePathComponent("*"),
         "-d", folder.string()},
        [&status](platform::Process::Termination termination) { status.set_value(termination.status); });
    return status.get_future().get() == 0;
}

// Adds up the sizes on disk. A missing document file throws, while a pages folder that cannot be
// opened adds nothing, because the error code gives an empty iteration.
std::int64_t loadedBytes(const fs::path& folder) {
    std::int64_t bytes = static_cast<std::int64_t>(fs::file_size(folder / Path::documentPathComponent));
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder / Path::pagesPathComponent, error)) {
        bytes += static_cast<std::int64_t>(entry.file_size());
    }
    return bytes;
}

// Times the building of a source, and its destruction at the end of each pass. The path is made
// once, before the timed loop.
void loadRepeatedly(benchmark::State& state, const fs::path& sketchFile, const fs::path& folder) {
    auto path = Path::make(DocumentKind::normal(), sketchFile, folder, Path::Page::all());
    std::size_t layers = 0;
    for (auto _ : state) {
        auto source = Source::make(*path, std::nullopt);
        // Starting again from zero makes the counter report one load's layers, not the sum over
        // the iterations.
        layers = 0;
        for (const auto& page : source->pages()) {
            layers += page.layers.size();
        }
        benchmark::DoNotOptimize(source);
    }
    state.counters["topLevelLayers"] = static_cast<double>(layers);
    // The sizes are read after the loop, so this disk access stays out of the timing.
    state.SetBytesProcessed(state.iterations() * loadedBytes(folder));
}

void LoadLargestCorpusDocument(benchmark::State& state) {
    auto sketchFile = largestCorpusDocument();
    if (!sketchFile) {
        state.SkipWithError("The outside corpus is absent; set QUARVEL_CORPUS_DIR");
        return;
    }
    TemporaryFolder folder;
    if (!unzip(*sketchFile, folder.path())) {
        state.SkipWithError("Unzipping the corpus document failed");
        return;
    }
    state.SetLabel(sketchFile->filename().string());
    loadRepeatedly(state, *sketchFile, folder.path());
}

void LoadGeneratedDocument(benchmark::State& state) {
    TemporaryFolder folder;
    // The argument is in mebibytes: 100 << 20 asks for 104,857,600 bytes.
    bench::DocumentGenerator::writeDocument(folder.path(), static_cast<std::size_t>(state.range(0)) << 20);
    loadRepeatedly(state, folder.path() / "Generated.sketch", folder.path());
}

} // namespace

BENCHMARK(LoadLargestCorpusDocument)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(LoadGeneratedDocument)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(5);

BENCHMARK_MAIN();
