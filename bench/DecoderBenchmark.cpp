// Reading a large Sketch-like page: a bare simdjson parse against the same parse plus a walk through the
// coding layer that reads every layer's frame and style.

#include "DocumentGenerator.hpp"

#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"

#include <benchmark/benchmark.h>
#include <simdjson.h>

namespace {

using namespace platform::json;

// The text is built on the first call and kept for the process. 100u << 20 is 104,857,600 bytes,
// so making it takes a while; each benchmark therefore calls this once ahead of its timed loop,
// and the later calls there cost nothing but a reference.
const std::string& pageText() {
    static const std::string text = bench::DocumentGenerator::page(100u << 20);
    return text;
}

// Each value read is folded into `sum`, so that the optimiser can't drop the reads being measured.
// The sum itself has no meaning: it mixes coordinates, colour channels, flags and string lengths.
struct Totals {
    double sum = 0;
    std::size_t layers = 0;
};

void readColor(const KeyedDecodingContainer& keys, Totals& totals) {
    totals.sum += keys.decode<double>("red") + keys.decode<double>("green") + keys.decode<double>("blue") +
                  keys.decode<double>("alpha");
}

void readPaints(const KeyedDecodingContainer& style, std::string_view key, Totals& totals) {
    auto paints = style.nestedUnkeyedContainer(key);
    while (!paints.isAtEnd()) {
        auto paint = paints.nestedContainer();
        totals.sum += paint.decodeFlag("isEnabled") ? 1 : 0;
        readColor(paint.nestedContainer("color"), totals);
        totals.sum += paint.nestedContainer("contextSettings").decode<double>("opacity");
    }
}

// Goes depth first: a layer's own members are read, then this calls itself for each child. The
// members asked for without an "IfPresent" are ones the generator writes on every layer of its
// page.
void readLayer(const Decoder& decoder, Totals& totals) {
    auto keys = decoder.container();
    ++totals.layers;
    totals.sum += keys.decode<std::string>("do_objectID").size() + keys.decode<std::string>("name").size();
    totals.sum += keys.decodeFlag("isVisible") ? 1 : 0;
    auto frame = keys.nestedContainer("frame");
    totals.sum += frame.decode<double>("x") + frame.decode<double>("y") + frame.decode<double>("width") +
                  frame.decode<double>("height");
    auto style = keys.nestedContainer("style");
    readPaints(style, "fills", totals);
    readPaints(style, "borders", totals);
    totals.sum += style.nestedContainer("contextSettings").decode<double>("opacity");
    // Groups and artboards have this list, while rectangles and texts have none, which ends the
    // recursion.
    if (auto layers = keys.decoderIfPresent("layers")) {
        auto children = layers->unkeyedContainer();
        while (!children.isAtEnd()) {
            readLayer(children.currentDecoder(), totals);
            // currentDecoder() is used to look at the element and skip() to move past it; the loop
            // relies on the skip to reach the end.
            children.skip();
        }
    }
}

void BareSimdjsonParse(benchmark::State& state) {
    simdjson::padded_string padded(pageText());
    simdjson::dom::parser parser;
    // Both readers allocate their buffers once before timing, as a long-running reader would have them.
    benchmark::DoNotOptimize(parser.parse(padded));
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root)) {
            state.SkipWithError("parse failed");
        }
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pageText().size()));
}

void DecoderWalk(benchmark::State& state) {
    Reader reader;
    CodingContext context;
    Totals totals;
    reader.parse(pageText(), context);
    for (auto _ : state) {
        // Starting afresh in each iteration keeps the "layers" counter at the count of one page
        // rather than that times the iterations.
        totals = {};
        auto page = reader.parse(pageText(), context).container();
        auto layers = page.nestedUnkeyedContainer("layers");
        while (!layers.isAtEnd()) {
            readLayer(layers.currentDecoder(), totals);
            layers.skip();
        }
        benchmark::DoNotOptimize(totals.sum);
    }
    state.counters["layers"] = static_cast<double>(totals.layers);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pageText().size()));
}

} // namespace

BENCHMARK(BareSimdjsonParse)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(DecoderWalk)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
