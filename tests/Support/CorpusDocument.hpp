#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace testsupport {

// The .sketch files of the outside corpus of real Sketch documents, sorted by name; empty when the folder is absent.
std::vector<std::filesystem::path> corpusDocuments();

// One document of the corpus by its file name; empty when the folder or the document is absent.
std::filesystem::path corpusDocument(std::string_view fileName);

// Whether the file is a zip archive; the corpus also holds a document of the older SQLite form.
bool isZipArchive(const std::filesystem::path& file);

// A .sketch document unpacked the way the tool unpacks it, "document.json" and the page files only, into a
// private temporary folder that goes away with the value. A file that is no zip archive leaves the folder empty.
class UnzippedDocument {
public:
    explicit UnzippedDocument(const std::filesystem::path& sketchFile);
    ~UnzippedDocument();
    UnzippedDocument(const UnzippedDocument&) = delete;
    UnzippedDocument& operator=(const UnzippedDocument&) = delete;

    const std::filesystem::path& directory() const { return directory_; }
    // Whether unzip succeeded.
    bool isUnzipped() const { return isUnzipped_; }

    // The page files, sorted by name.
    std::vector<std::filesystem::path> pageFiles() const;
    // "document.json", then the page files.
    std::vector<std::filesystem::path> jsonFiles() const;

private:
    std::filesystem::path directory_;
    bool isUnzipped_ = false;
};

} // namespace testsupport
