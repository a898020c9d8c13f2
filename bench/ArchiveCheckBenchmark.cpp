// The check that dump makes of a .sketch archive before unpacking it, against unzip's own run on the same archive (as
// dump runs it: document.json and the page files into a new folder): the largest document of the outside corpus, and
// archives of many tiny page files. Each run reports the check's time, unzip's, and `ratio`, the check's over unzip's.
// CheckTinyMembers times the check alone on a million tiny members, which unzip would take minutes to write.

#include "Corpus.hpp"
#include "TemporaryFolder.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Process.hpp"
#include "QuarvelTool/Extensions/DocumentArchiveExpansion.hpp"

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using quarveltool::DocumentArchiveExpansion;

void append(std::string& bytes, std::uint64_t value, int width) {
    for (int index = 0; index < width; ++index) {
        bytes += static_cast<char>((value >> (8 * index)) & 0xFF);
    }
}

// A zip64 archive of `count` stored page files of a few bytes each, written in one go.
void writeTinyMembers(const fs::path& path, std::size_t count) {
    const std::string data = "{}\n";
    auto crc = ::crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    std::string members;
    std::string directory;
    for (std::size_t index = 0; index < count; ++index) {
        auto name = "pages/" + std::to_string(index) + ".json";
        auto offset = members.size();
        auto fields = [&](std::string& header) {
            append(header, 20, 2);
            append(header, 0, 2);
            append(header, 0, 2);
            append(header, 0, 4);
            append(header, crc, 4);
            append(header, data.size(), 4);
            append(header, data.size(), 4);
            append(header, name.size(), 2);
            append(header, 0, 2);
        };
        append(members, 0x04034b50, 4);
        fields(members);
        members += name + data;
        append(directory, 0x02014b50, 4);
        append(directory, 20, 2);
        fields(directory);
        append(directory, 0, 2 + 2 + 2 + 4);
        append(directory, offset, 4);
        directory += name;
    }
    auto directoryOffset = members.size();
    auto zip64Offset = directoryOffset + directory.size();
    std::string archive = members + directory;
    append(archive, 0x06064b50, 4);
    append(archive, 44, 8);
    append(archive, 45, 2);
    append(archive, 45, 2);
    append(archive, 0, 4 + 4);
    append(archive, count, 8);
    append(archive, count, 8);
    append(archive, directory.size(), 8);
    append(archive, directoryOffset, 8);
    append(archive, 0x07064b50, 4);
    append(archive, 0, 4);
    append(archive, zip64Offset, 8);
    append(archive, 1, 4);
    append(archive, 0x06054b50, 4);
    append(archive, 0, 2 + 2);
    append(archive, 0xFFFF, 2);
    append(archive, 0xFFFF, 2);
    append(archive, 0xFFFFFFFF, 4);
    append(archive, 0xFFFFFFFF, 4);
    append(archive, 0, 2);
    platform::fs::writeFile(path, archive);
}

double unzipSeconds(const fs::path& archive, const fs::path& folder) {
    std::promise<int> status;
    auto start = Clock::now();
    platform::Process::launch(
        "/usr/bin/unzip", {"-q", archive.string(), "-d", folder.string(), "document.json", "pages/*.json"},
        [&status](platform::Process::Termination termination) { status.set_value(termination.status); });
    auto ended = status.get_future().get();
    auto seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Unzip says 11 where the archive has no document.json, as the tiny archives do not.
    if (ended != 0 && ended != 11) {
        throw std::runtime_error("unzip failed with status " + std::to_string(ended));
    }
    return seconds;
}

void checkAgainstUnzip(benchmark::State& state, const fs::path& archive) {
    bench::TemporaryFolder work;
    double checkSeconds = 0;
    double unzipTotal = 0;
    std::size_t run = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto contents = DocumentArchiveExpansion::check(archive, DocumentArchiveExpansion::bound);
        auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(contents);
        state.SetIterationTime(elapsed);
        checkSeconds += elapsed;
        unzipTotal += unzipSeconds(archive, work.path() / std::to_string(run++));
    }
    state.counters["unzip_ms"] = benchmark::Counter(unzipTotal * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = checkSeconds / unzipTotal;
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(archive)));
}

void CheckAgainstUnzipLargestCorpusDocument(benchmark::State& state) {
    auto archive = bench::largestCorpusDocument();
    if (!archive) {
        state.SkipWithError("The outside corpus is absent; set QUARVEL_CORPUS_DIR");
        return;
    }
    state.SetLabel(archive->filename().string());
    checkAgainstUnzip(state, *archive);
}

void CheckAgainstUnzipTinyMembers(benchmark::State& state) {
    bench::TemporaryFolder folder;
    auto archive = folder.path() / "Tiny.sketch";
    writeTinyMembers(archive, static_cast<std::size_t>(state.range(0)));
    checkAgainstUnzip(state, archive);
}

void CheckTinyMembers(benchmark::State& state) {
    bench::TemporaryFolder folder;
    auto archive = folder.path() / "Tiny.sketch";
    writeTinyMembers(archive, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(DocumentArchiveExpansion::check(archive, DocumentArchiveExpansion::bound));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(CheckAgainstUnzipLargestCorpusDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(CheckAgainstUnzipTinyMembers)->Arg(10'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CheckTinyMembers)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
