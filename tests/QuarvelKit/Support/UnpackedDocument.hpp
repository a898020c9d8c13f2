#pragma once

#include <filesystem>
#include <string_view>

namespace QuarvelKitTests {

// A private temporary folder laid out like an unpacked Sketch document, removed when the value goes away.
class UnpackedDocument {
public:
    UnpackedDocument();
    ~UnpackedDocument();
    UnpackedDocument(const UnpackedDocument&) = delete;
    UnpackedDocument& operator=(const UnpackedDocument&) = delete;

    // The unpacked folder.
    const std::filesystem::path& directory() const { return directory_; }
    // Where the .sketch file would lie; nothing is written there.
    std::filesystem::path sketchFile() const { return root_ / "Document.sketch"; }

    void writeDocument(std::string_view json) const;
    // Writes the file under the folder of pages, creating the folder.
    void writePage(std::string_view fileName, std::string_view json) const;

private:
    std::filesystem::path root_;
    std::filesystem::path directory_;
};

} // namespace QuarvelKitTests
