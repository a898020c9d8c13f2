/*
 * Gives a test a temporary folder to fill with the JSON files of a document. The constructor makes
 * the root and an "unzipped" folder in it, the write methods put files there, and the destructor
 * deletes the root with everything below it.
 */
#include "QuarvelKit/Support/UnpackedDocument.hpp"

#include "Platform/FileSystem.hpp"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace QuarvelKitTests {

UnpackedDocument::UnpackedDocument() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarvel-document-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("Creating a temporary folder failed");
    }
    root_ = pattern;
    // The files go one level down, which leaves the root free for the path that sketchFile gives.
    directory_ = root_ / "unzipped";
    std::filesystem::create_directory(directory_);
}

UnpackedDocument::~UnpackedDocument() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void UnpackedDocument::writeDocument(std::string_view json) const {
    platform::fs::writeFile(directory_ / "document.json", json);
}

void UnpackedDocument::writePage(std::string_view fileName, std::string_view json) const {
    std::filesystem::create_directories(directory_ / "pages");
    platform::fs::writeFile(directory_ / "pages" / fileName, json);
}

} // namespace QuarvelKitTests
