#pragma once

#include <filesystem>
#include <vector>

namespace QuarvelKitTests {

// The outside corpus of real Sketch documents; empty when the folder is absent.
std::vector<std::filesystem::path> corpusDocuments();

// Whether the file is a zip archive; the corpus also holds a document of the older SQLite form.
bool isZipArchive(const std::filesystem::path& file);

// A corpus document's page files, unzipped into a private temporary folder that goes away with the value.
class CorpusArchive {
public:
    // Fails with std::runtime_error when unzip fails.
    explicit CorpusArchive(const std::filesystem::path& document);
    ~CorpusArchive();
    CorpusArchive(const CorpusArchive&) = delete;
    CorpusArchive& operator=(const CorpusArchive&) = delete;

    // The page files, sorted by name.
    std::vector<std::filesystem::path> pageFiles() const;

private:
    std::filesystem::path directory_;
};

} // namespace QuarvelKitTests
