#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace PlatformTests {

// A document of the outside corpus, unzipped with /usr/bin/unzip into a private temporary folder that goes away
// with the value.
class CorpusDocument {
public:
    // The document's path in the corpus folder; empty when the folder or the document is absent.
    static std::filesystem::path find(std::string_view fileName);

    // Fails with std::runtime_error when the folder cannot be made or unzip fails.
    explicit CorpusDocument(const std::filesystem::path& document);
    ~CorpusDocument();
    CorpusDocument(const CorpusDocument&) = delete;
    CorpusDocument& operator=(const CorpusDocument&) = delete;

    // "document.json" and the page files.
    std::vector<std::filesystem::path> jsonFiles() const;

private:
    std::filesystem::path directory_;
};

// A Base64 keyed archive found in a JSON file: the "_archive" text, the key under which its object sits, the "name"
// of the nearest object around it that has one (a layer's or a shared style's), and the "do_objectID" of the text
// layer it belongs to, if any.
struct ArchiveText {
    std::string holderKey;
    std::string base64;
    std::string ownerName;
    std::string textLayerIdentifier;
};

std::vector<ArchiveText> archiveTexts(const std::filesystem::path& jsonFile);

} // namespace PlatformTests
