// The check that dump makes of a .sketch archive before unpacking it, as dump makes it (DocumentArchive::check, with
// dump's members, document.json and pages/*.json, copying what unzip reads of them into a private file), beside unzip
// run from that copy as dump runs it (DocumentArchive::unzip, into a new folder). The archives are written here, every
// member stored or deflated, in zip64.
//
// Names/<kind>: archives of document.json and 16,383 stored page files, each member holding 4 KiB of name and data (its
// name counted twice, in the local header and in the directory), so that every kind has the same members and the same
// size, 64 MiB, whatever its names:
// - ordinary: pages/<n>.json;
// - colliding: pages/<ten digits>.json, every name's std::hash<std::string_view> masked to a table of 32,768 slots
//   (twice the members, rounded up to a power of two) being the same, as a table probed on that fixed hash would put
//   them all in one run;
// - long: 1,000 bytes, four folders of 240 bytes below pages/, which all the members share;
// - deep: 32 folders, pages/ and 31 below it, which all the members share.
// Every page matches pages/*.json, so unzip writes every member whatever the kind. Each iteration times the check and
// unzip on the kind's archive, then on the ordinary one: the time is the kind's check, unzip_ms its unzip, check_ratio
// and unzip_ratio its times over the ordinary archive's in the same iterations, and same_slot the most page names that
// the fixed hash puts in one slot.
// CheckNames/<kind> times the check alone on the same archives, five times, for callgrind's instruction counts.
//
// UnpackAsDump: the check as dump makes it and unzip from its copy, one after the other, beside the check alone, which
// copies nothing, on the largest corpus document and on generated ones (page JSON, deflated, and stored bitmaps under
// images/, which the check reads and unzip passes over: 100 MB of JSON alone or with 100 MB of bitmaps, and 10 MB of
// JSON with 140 MB or 1,014 MB of bitmaps): check_ms, check_alone_ms, unzip_ms, copy_share, the check's time beyond the
// check alone over the check's and unzip's together, and copy_MiB, the blocks the copy holds on disk.
//
// CheckAgainstUnzipTinyMembers: document.json and 10,000 tiny page files, which unzip writes one by one; `ratio` is the
// check's time over unzip's. CheckTinyMembers times the check alone on a million tiny members, which unzip would take
// minutes to write.

#include "Corpus.hpp"
#include "DocumentGenerator.hpp"
#include "TemporaryFolder.hpp"

#include "Platform/FileDescriptor.hpp"
#include "QuarvelTool/Extensions/ArchiveNames.hpp"
#include "QuarvelTool/Extensions/DocumentArchive.hpp"
#include "QuarvelTool/Extensions/DocumentArchiveExpansion.hpp"

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using quarveltool::DocumentArchive;
using quarveltool::DocumentArchiveExpansion;
using quarveltool::UnzipSelection;

constexpr std::string_view documentName = "document.json";

double secondsOf(const std::function<void()>& work) {
    auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void append(std::string& bytes, std::uint64_t value, int width) {
    for (int index = 0; index < width; ++index) {
        bytes += static_cast<char>((value >> (8 * index)) & 0xFF);
    }
}

std::string deflated(std::string_view data) {
    z_stream stream{};
    if (::deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    std::string output(::deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    auto status = ::deflate(&stream, Z_FINISH);
    output.resize(stream.total_out);
    ::deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        throw std::runtime_error("deflate failed");
    }
    return output;
}

// A zip64 archive built member by member, in memory, and written in one go.
class ArchiveWriter {
public:
    void add(std::string_view name, std::string_view data, bool isDeflated = false) {
        auto crc = ::crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size());
        auto stored = isDeflated ? deflated(data) : std::string(data);
        auto offset = members_.size();
        auto fields = [&](std::string& header) {
            append(header, 20, 2);
            append(header, 0, 2);
            append(header, isDeflated ? 8 : 0, 2);
            append(header, 0, 4);
            append(header, crc, 4);
            append(header, stored.size(), 4);
            append(header, data.size(), 4);
            append(header, name.size(), 2);
            append(header, 0, 2);
        };
        append(members_, 0x04034b50, 4);
        fields(members_);
        members_.append(name);
        members_ += stored;
        append(directory_, 0x02014b50, 4);
        append(directory_, 20, 2);
        fields(directory_);
        append(directory_, 0, 2 + 2 + 2 + 4);
        append(directory_, offset, 4);
        directory_.append(name);
        ++count_;
    }

    void write(const fs::path& path) const {
        std::ofstream file(path, std::ios::binary);
        file << members_ << directory_ << endRecords();
        if (!file.flush()) {
            throw std::runtime_error("Writing " + path.string() + " failed");
        }
    }

private:
    std::string endRecords() const {
        auto directoryOffset = members_.size();
        std::string records;
        append(records, 0x06064b50, 4);
        append(records, 44, 8);
        append(records, 45, 2);
        append(records, 45, 2);
        append(records, 0, 4 + 4);
        append(records, count_, 8);
        append(records, count_, 8);
        append(records, directory_.size(), 8);
        append(records, directoryOffset, 8);
        append(records, 0x07064b50, 4);
        append(records, 0, 4);
        append(records, directoryOffset + directory_.size(), 8);
        append(records, 1, 4);
        append(records, 0x06054b50, 4);
        append(records, 0, 2 + 2);
        append(records, 0xFFFF, 2);
        append(records, 0xFFFF, 2);
        append(records, 0xFFFFFFFF, 4);
        append(records, 0xFFFFFFFF, 4);
        append(records, 0, 2);
        return records;
    }

    std::string members_;
    std::string directory_;
    std::size_t count_ = 0;
};

// An archive of document.json and `count` tiny page files.
void writeTinyMembers(const fs::path& path, std::size_t count) {
    ArchiveWriter archive;
    archive.add(documentName, "{}\n");
    for (std::size_t index = 0; index < count; ++index) {
        archive.add("pages/" + std::to_string(index) + ".json", "{}\n");
    }
    archive.write(path);
}

// The seconds the check took and unzip's run after it.
struct CheckAndUnzip {
    double check = 0;
    double unzip = 0;

    CheckAndUnzip& operator+=(const CheckAndUnzip& other) {
        check += other.check;
        unzip += other.unzip;
        return *this;
    }
};

// Reads the document as dump does, its private copy in `work`: the check, copying what unzip reads, then unzip into a
// new folder of `work`, removed afterwards. The bytes of the copy are its blocks on disk, once unzip has run.
CheckAndUnzip checkAndUnzip(const fs::path& document, const fs::path& work, std::uint64_t* copiedBytes = nullptr) {
    DocumentArchive archive(document, work, UnzipSelection::documentMembers());
    CheckAndUnzip seconds;
    seconds.check = secondsOf([&] { archive.check(DocumentArchiveExpansion::bound); });
    auto folder = work / "unpacked";
    fs::create_directory(folder);
    seconds.unzip = secondsOf([&] { archive.unzip(folder); });
    if (copiedBytes != nullptr) {
        *copiedBytes = archive.copiedBytes();
    }
    fs::remove_all(folder);
    return seconds;
}

// The check alone, as dump's reading makes it but copying nothing.
DocumentArchiveExpansion::Contents checkAlone(int descriptor, const fs::path& document) {
    quarveltool::archive::ArchiveFile file(descriptor, document);
    return DocumentArchiveExpansion::check(file, document, DocumentArchiveExpansion::bound,
                                           UnzipSelection::documentMembers());
}

platform::FileDescriptor openForReading(const fs::path& path) {
    platform::FileDescriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!descriptor.isOpen()) {
        throw std::runtime_error("Opening " + path.string() + " failed");
    }
    return descriptor;
}

enum class NameKind { ordinary, colliding, longNames, deep };

constexpr std::size_t pageCount = 16'383;
constexpr std::size_t bytesPerMember = 4096;
// A table of twice as many slots as the archive's members, the page files and document.json, rounded up to a power of
// two.
constexpr std::size_t fixedHashMask = 32'768 - 1;

std::size_t fixedHashSlot(std::string_view name) {
    auto hash = std::hash<std::string_view>{}(name);
    return hash & fixedHashMask;
}

// Counts up the decimal number that fills name[first, last).
void increment(std::string& name, std::size_t first, std::size_t last) {
    for (auto position = last; position > first; --position) {
        if (name[position - 1] != '9') {
            ++name[position - 1];
            return;
        }
        name[position - 1] = '0';
    }
}

// The names pages/<ten digits>.json from `start` up that the fixed hash puts in the target slot, until the searches
// have found `wanted` in all.
std::vector<std::string> searchSlot(std::uint64_t start, std::size_t target, std::size_t wanted,
                                    std::atomic<std::size_t>& found) {
    constexpr std::size_t digitsStart = 6;
    constexpr std::size_t digitsEnd = digitsStart + 10;
    auto digits = std::to_string(start);
    auto name = "pages/" + std::string(10 - digits.size(), '0') + digits + ".json";
    std::vector<std::string> names;
    while (found.load(std::memory_order_relaxed) < wanted) {
        if (fixedHashSlot(name) == target) {
            names.push_back(name);
            found.fetch_add(1, std::memory_order_relaxed);
        }
        increment(name, digitsStart, digitsEnd);
    }
    return names;
}

// Page names that the fixed hash puts in one slot, searched by several threads, each over its own range of numbers.
std::vector<std::string> collidingNames(std::size_t count) {
    auto target = fixedHashSlot("pages/0000000000.json");
    std::atomic<std::size_t> found = 0;
    auto threadCount = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::vector<std::string>> searched(threadCount);
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < threadCount; ++index) {
        threads.emplace_back([&, index] { searched[index] = searchSlot(index * 1'000'000'000, target, count, found); });
    }
    std::vector<std::string> names;
    for (std::size_t index = 0; index < threadCount; ++index) {
        threads[index].join();
        std::move(searched[index].begin(), searched[index].end(), std::back_inserter(names));
    }
    names.resize(count);
    return names;
}

// pages/ and the folders that all the pages of the kind share below it.
std::string pageFolders(NameKind kind) {
    std::string folders = "pages/";
    if (kind == NameKind::longNames) {
        for (int folder = 0; folder < 4; ++folder) {
            folders += std::string(240, 'l') + "/";
        }
    } else if (kind == NameKind::deep) {
        for (std::size_t folder = 1; folder < quarveltool::archive::deepestName; ++folder) {
            folders += "d/";
        }
    }
    return folders;
}

std::string pageName(NameKind kind, std::size_t index) {
    auto name = pageFolders(kind) + std::to_string(index);
    constexpr std::string_view extension = ".json";
    if (kind == NameKind::longNames) {
        name.push_back('-');
        name.append(quarveltool::archive::longestName - name.size() - extension.size(), 'x');
    }
    return name.append(extension);
}

std::vector<std::string> pageNames(NameKind kind) {
    if (kind == NameKind::colliding) {
        return collidingNames(pageCount);
    }
    std::vector<std::string> names;
    for (std::size_t index = 0; index < pageCount; ++index) {
        names.push_back(pageName(kind, index));
    }
    return names;
}

// JSON of the size that fills the member up to its share of the archive, with its name in the local header and in the
// directory.
std::string memberData(std::string_view name) {
    std::string data(bytesPerMember - 2 * name.size(), ' ');
    data.front() = '{';
    data.back() = '}';
    return data;
}

std::size_t mostInOneSlot(const std::vector<std::string>& names) {
    std::unordered_map<std::size_t, std::size_t> counts;
    std::size_t most = 0;
    for (const auto& name : names) {
        most = std::max(most, ++counts[fixedHashSlot(name)]);
    }
    return most;
}

struct NamesArchive {
    fs::path path;
    // The most page names that the fixed hash puts in one slot.
    std::size_t mostInOneSlot = 0;
};

NamesArchive writeNamesArchive(const fs::path& folder, NameKind kind) {
    auto names = pageNames(kind);
    ArchiveWriter archive;
    archive.add(documentName, memberData(documentName));
    for (const auto& name : names) {
        archive.add(name, memberData(name));
    }
    auto path = folder / ("Names" + std::to_string(static_cast<int>(kind)) + ".sketch");
    archive.write(path);
    return {path, mostInOneSlot(names)};
}

// Each kind's archive, written once for the whole run.
const NamesArchive& namesArchive(NameKind kind) {
    static bench::TemporaryFolder folder;
    static std::map<NameKind, NamesArchive> archives;
    auto found = archives.find(kind);
    if (found == archives.end()) {
        found = archives.emplace(kind, writeNamesArchive(folder.path(), kind)).first;
    }
    return found->second;
}

void Names(benchmark::State& state, NameKind kind) {
    const auto& archive = namesArchive(kind);
    const auto& ordinary = namesArchive(NameKind::ordinary);
    bench::TemporaryFolder work;
    CheckAndUnzip kindSeconds;
    CheckAndUnzip ordinarySeconds;
    for (auto _ : state) {
        auto seconds = checkAndUnzip(archive.path, work.path());
        state.SetIterationTime(seconds.check);
        kindSeconds += seconds;
        ordinarySeconds += checkAndUnzip(ordinary.path, work.path());
    }
    state.counters["unzip_ms"] = benchmark::Counter(kindSeconds.unzip * 1000, benchmark::Counter::kAvgIterations);
    state.counters["check_ratio"] = kindSeconds.check / ordinarySeconds.check;
    state.counters["unzip_ratio"] = kindSeconds.unzip / ordinarySeconds.unzip;
    state.counters["same_slot"] = static_cast<double>(archive.mostInOneSlot);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(archive.path)));
}

void CheckNames(benchmark::State& state, NameKind kind) {
    const auto& archive = namesArchive(kind);
    auto descriptor = openForReading(archive.path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(checkAlone(descriptor.get(), archive.path));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(archive.path)));
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Bytes that do not compress, as a bitmap's nearly do not.
std::string randomBytes(std::size_t size, std::mt19937_64& random) {
    std::string bytes(size, '\0');
    for (auto& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

// A document of so many megabytes of generated page JSON, deflated, and so many megabytes of stored bitmaps.
void writeGeneratedDocument(const fs::path& path, std::size_t jsonMegabytes, std::size_t bitmapMegabytes) {
    bench::TemporaryFolder unpacked;
    bench::DocumentGenerator::writeDocument(unpacked.path(), jsonMegabytes << 20);
    ArchiveWriter archive;
    for (const auto& entry : fs::recursive_directory_iterator(unpacked.path())) {
        if (entry.is_regular_file()) {
            archive.add(entry.path().lexically_relative(unpacked.path()).string(), readFile(entry.path()), true);
        }
    }
    std::mt19937_64 random(1);
    for (std::size_t index = 0; index < bitmapMegabytes; ++index) {
        archive.add("images/" + std::to_string(index) + ".png", randomBytes(std::size_t{1} << 20, random));
    }
    archive.write(path);
}

// The check as dump makes it, copying what unzip reads, and unzip from the copy, one after the other, beside the check
// alone, which copies nothing: the copy costs the difference, in time, and the bytes of the copy, in space.
void unpackAsDump(benchmark::State& state, const fs::path& document) {
    bench::TemporaryFolder work;
    auto descriptor = openForReading(document);
    CheckAndUnzip dump;
    double checkAloneSeconds = 0;
    std::uint64_t copiedBytes = 0;
    for (auto _ : state) {
        auto seconds = checkAndUnzip(document, work.path(), &copiedBytes);
        state.SetIterationTime(seconds.check + seconds.unzip);
        dump += seconds;
        checkAloneSeconds += secondsOf([&] { benchmark::DoNotOptimize(checkAlone(descriptor.get(), document)); });
    }
    auto average = [](double seconds) {
        return benchmark::Counter(seconds * 1000, benchmark::Counter::kAvgIterations);
    };
    state.counters["check_ms"] = average(dump.check);
    state.counters["check_alone_ms"] = average(checkAloneSeconds);
    state.counters["unzip_ms"] = average(dump.unzip);
    state.counters["copy_share"] = (dump.check - checkAloneSeconds) / (dump.check + dump.unzip);
    state.counters["copy_MiB"] = static_cast<double>(copiedBytes) / (1 << 20);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(document)));
}

void UnpackAsDumpLargestCorpusDocument(benchmark::State& state) {
    auto document = bench::largestCorpusDocument();
    if (!document) {
        state.SkipWithError("The outside corpus is absent; set QUARVEL_CORPUS_DIR");
        return;
    }
    state.SetLabel(document->filename().string());
    unpackAsDump(state, *document);
}

void UnpackAsDumpGeneratedDocument(benchmark::State& state) {
    bench::TemporaryFolder folder;
    auto document = folder.path() / "Generated.sketch";
    writeGeneratedDocument(document, static_cast<std::size_t>(state.range(0)),
                           static_cast<std::size_t>(state.range(1)));
    state.SetLabel(std::to_string(fs::file_size(document) >> 20) + " MiB");
    unpackAsDump(state, document);
}

void CheckAgainstUnzipTinyMembers(benchmark::State& state) {
    bench::TemporaryFolder folder;
    auto archive = folder.path() / "Tiny.sketch";
    writeTinyMembers(archive, static_cast<std::size_t>(state.range(0)));
    CheckAndUnzip total;
    for (auto _ : state) {
        auto seconds = checkAndUnzip(archive, folder.path());
        state.SetIterationTime(seconds.check);
        total += seconds;
    }
    state.counters["unzip_ms"] = benchmark::Counter(total.unzip * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = total.check / total.unzip;
}

void CheckTinyMembers(benchmark::State& state) {
    bench::TemporaryFolder folder;
    auto archive = folder.path() / "Tiny.sketch";
    writeTinyMembers(archive, static_cast<std::size_t>(state.range(0)));
    auto descriptor = openForReading(archive);
    for (auto _ : state) {
        benchmark::DoNotOptimize(checkAlone(descriptor.get(), archive));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK_CAPTURE(Names, ordinary, NameKind::ordinary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Names, colliding, NameKind::colliding)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Names, long, NameKind::longNames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Names, deep, NameKind::deep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(CheckNames, ordinary, NameKind::ordinary)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(CheckNames, colliding, NameKind::colliding)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(CheckNames, long, NameKind::longNames)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(CheckNames, deep, NameKind::deep)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(UnpackAsDumpLargestCorpusDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(UnpackAsDumpGeneratedDocument)
    ->Args({100, 0})
    ->Args({100, 100})
    ->Args({10, 140})
    ->Args({10, 1014})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(CheckAgainstUnzipTinyMembers)->Arg(10'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CheckTinyMembers)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
