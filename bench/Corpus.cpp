#include "Corpus.hpp"

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace bench {

namespace {

namespace fs = std::filesystem;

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
    return stream && std::string_view(signature, sizeof signature) == std::string_view("PK\x03\x04", 4);
}

} // namespace

std::optional<fs::path> largestCorpusDocument() {
    std::optional<fs::path> largest;
    std::error_code error;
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
