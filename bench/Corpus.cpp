/*
 * Supplies benchmarks with documents, either by picking a real one or by enlarging an unpacked
 * one. The picking scans the corpus folder for zip archives and keeps the biggest. The enlarging
 * writes each page several times, shifts the identifiers by an offset of its own for each copy,
 * and then rewrites the page list in document.json to name the copies. The two share no state and
 * can be called in either order.
 */
#include "Corpus.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace bench {

namespace {

namespace fs = std::filesystem;

// The environment variable wins whenever it is set, even to an empty value. The fallback starts
// from this source file's path as the compiler was given it, so a relative one is resolved against
// the working directory.
fs::path corpusFolder() {
    if (const char* configured = std::getenv("QUARVEL_CORPUS_DIR")) {
        return configured;
    }
    return fs::path(__FILE__).parent_path() / ".." / ".." / "shared" / "corpus";
}

// Documents older than Sketch 43 are SQLite files, not zips.
bool isZipArchive(const fs::path& file) {
    char signature[4] = {};
    std::ifstream stream(file, std::ios::binary);
    stream.read(signature, sizeof signature);
    // A file shorter than four bytes fails the read, which leaves the stream false.
    return stream && std::string_view(signature, sizeof signature) == std::string_view("PK\x03\x04", 4);
}

std::string readText(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& path, std::string_view text) {
    std::ofstream stream(path, std::ios::binary);
    stream << text;
}

// Adds the offset to the first eight hexadecimal digits of every identifier and symbol reference.
std::string withMovedIdentifiers(std::string text, std::uint32_t offset) {
    // Each key runs up to the value's opening quote, without spaces, so only compact JSON matches.
    for (std::string_view key : {std::string_view(R"("do_objectID":")"), std::string_view(R"("symbolID":")")}) {
        for (auto found = text.find(key); found != std::string::npos; found = text.find(key, found + 1)) {
            auto start = found + key.size();
            // Later matches lie even nearer the end, so the search for this key can stop.
            if (start + 8 > text.size()) {
                break;
            }
            std::uint32_t value = 0;
            auto parsed = std::from_chars(text.data() + start, text.data() + start + 8, value, 16);
            // Skips values that do not begin with eight hexadecimal digits, such as an empty one.
            if (parsed.ec != std::errc() || parsed.ptr != text.data() + start + 8) {
                continue;
            }
            // With offset 7919 (1EEF), 0000001F becomes 00001F0E. The unsigned sum wraps, so the
            // text keeps its length.
            auto moved = fmt::format("{:08X}", value + offset);
            text.replace(start, 8, moved);
        }
    }
    return text;
}

} // namespace

void replicatePages(const fs::path& unzipFolder, const fs::path& destination, std::size_t copies) {
    fs::create_directories(destination / "pages");
    if (fs::exists(unzipFolder / "meta.json")) {
        fs::copy_file(unzipFolder / "meta.json", destination / "meta.json", fs::copy_options::overwrite_existing);
    }
    std::string references;
    for (const auto& entry : fs::directory_iterator(unzipFolder / "pages")) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        auto page = readText(entry.path());
        for (std::size_t copy = 0; copy < copies; ++copy) {
            auto name = fmt::format("{}-{}", entry.path().stem().string(), copy);
            // Pages of one copy share an offset, so symbol references between them still match;
            // copy 0 keeps its identifiers, copy 2 adds 15838.
            writeText(destination / "pages" / (name + ".json"),
                      withMovedIdentifiers(page, static_cast<std::uint32_t>(copy * 7919)));
            references += fmt::format(R"({}{{"_class":"MSJSONFileReference","_ref_class":"MSImmutablePage","_ref":"pages/{}"}})",
                                      references.empty() ? "" : ",", name);
        }
    }
    // The page list holds references only, objects without arrays, so the first closing bracket ends it.
    auto document = readText(unzipFolder / "document.json");
    constexpr std::string_view pagesKey = R"("pages":[)";
    auto start = document.find(pagesKey);
    auto end = start == std::string::npos ? std::string::npos : document.find(']', start);
    // Without a page list the document is written unchanged.
    if (end != std::string::npos) {
        document.replace(start + pagesKey.size(), end - start - pagesKey.size(), references);
    }
    writeText(destination / "document.json", document);
}

std::optional<fs::path> largestCorpusDocument() {
    std::optional<fs::path> largest;
    std::error_code error;
    // With the error code, a folder that cannot be opened yields no entries, and the result is
    // empty.
    for (const auto& entry : fs::directory_iterator(corpusFolder(), error)) {
        if (entry.path().extension() != ".sketch" || !isZipArchive(entry.path())) {
            continue;
        }
        if (!largest || fs::file_size(entry.path()) > fs::file_size(*largest)) {
            largest = entry.path();
        }
    }
    return largest;
}

} // namespace bench
