// Converting a generated document of about 100 MB of page JSON: every artboard of every page requested, against the
// bare load of the same document. The counter "conversionToLoad" is the conversion time divided by the load time.

#include "DocumentGenerator.hpp"
#include "TemporaryFolder.hpp"

#include "QuarvelKit/Models/Path.hpp"
#include "QuarvelKit/Models/Source.hpp"
#include "QuarvelKit/Quarvel.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <stdlib.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using QuarvelKit::Quarvel;

using bench::TemporaryFolder;

// Holds the temporary folder next to the path that points into it, because the generated files are
// read again through that path in each iteration and so have to outlast the call that wrote them.
struct GeneratedDocument {
    TemporaryFolder folder;
    std::shared_ptr<QuarvelKit::Path> path;
    std::vector<std::string> artboards;
};

// Generates the document on the first call and returns the same one afterwards. The object is
// never deleted, so the reference holds until the process ends.
const GeneratedDocument& generatedDocument() {
    static const GeneratedDocument* document = [] {
        auto generated = new GeneratedDocument;
        bench::DocumentGenerator::writeDocument(generated->folder.path(), 100u << 20);
        generated->path =
            QuarvelKit::Path::make(QuarvelKit::DocumentKind::normal(), generated->folder.path() / "Generated.sketch",
                                   generated->folder.path(), QuarvelKit::Path::Page::all());
        // This load is for the identifiers alone and is not timed. They are kept as strings of
        // their own, since the source is released when the lambda returns.
        auto source = QuarvelKit::Source::make(*generated->path, std::nullopt);
        for (const auto& page : source->pages()) {
            for (const auto& layer : page.layers) {
                generated->artboards.emplace_back(layer->identifier.rawValue());
            }
        }
        return generated;
    }();
    return *document;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void ConvertGeneratedDocument(benchmark::State& state) {
    const auto& document = generatedDocument();
    double loadSeconds = 0;
    double conversionSeconds = 0;
    std::size_t collections = 0;
    for (auto _ : state) {
        auto loadStart = Clock::now();
        // A new converter for each iteration makes each one pay for a full load, and no conversion
        // meets results that an earlier one left in the object.
        Quarvel converter(*document.path, {}, std::nullopt,
                          Quarvel::Options{Quarvel::Options::ignoreLeftTextAlignment, Quarvel::Options::roundColors},
                          Quarvel::SortKind::position);
        loadSeconds += secondsSince(loadStart);
        auto conversionStart = Clock::now();
        auto result = converter.versionCollectionsAndVirtualComponents(document.artboards, std::nullopt, std::nullopt);
        double seconds = secondsSince(conversionStart);
        conversionSeconds += seconds;
        // Only the conversion counts as the iteration's time; the load shows up in the counters
        // alone.
        state.SetIterationTime(seconds);
        collections = result.versionCollections.size();
        benchmark::DoNotOptimize(result);
        // The manual time is already taken here, and the pause keeps freeing the result out of the
        // library's own timers too.
        state.PauseTiming();
        result = {};
        state.ResumeTiming();
    }
    state.counters["artboards"] = static_cast<double>(document.artboards.size());
    state.counters["screens"] = static_cast<double>(collections);
    state.counters["loadSeconds"] = loadSeconds / static_cast<double>(state.iterations());
    // A ratio of totals, not a mean of ratios: 6 s of loads and 1.5 s of conversions give 0.25.
    state.counters["conversionToLoad"] = conversionSeconds / loadSeconds;
}

} // namespace

BENCHMARK(ConvertGeneratedDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
