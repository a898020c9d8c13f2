#pragma once

#include <filesystem>

namespace QuarvelKitTests {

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

private:
    std::filesystem::path directory_;
    bool isUnzipped_ = false;
};

} // namespace QuarvelKitTests
