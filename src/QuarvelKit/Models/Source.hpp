#pragma once

#include "QuarvelKit/Models/DocumentKind.hpp"
#include "QuarvelKit/Models/Sketch/Document.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "QuarvelKit/Models/Sketch/Page.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace QuarvelKit {

class Path;

// One unpacked Sketch document loaded into memory: its "document.json" and the page files its path selects.
// All reading from disk happens when it is made; afterwards only the symbol index is built, on first use.
class Source {
public:
    using ArtboardNamesByIdentifier = std::map<std::string, std::string>;
    using SymbolsByIdentifier = std::unordered_map<std::string, std::shared_ptr<const Layer>>;

    // Reads "document.json" and then each selected page file, in order. The first file that cannot be read fails
    // with its FileError, the first that does not decode with its DecodingError; no source is made then.
    static std::shared_ptr<const Source> make(const Path& path,
                                              std::optional<ArtboardNamesByIdentifier> artboardNamesByIdentifier);

    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    const DocumentKind& documentKind() const { return documentKind_; }
    // The .sketch file itself, not its unpacked folder.
    const std::filesystem::path& fileURL() const { return fileURL_; }
    const Document& document() const { return document_; }
    // In loading order.
    const std::vector<Page>& pages() const { return pages_; }
    // The bytes of JSON read: "document.json" and each page file as often as it was loaded, as they were on disk.
    std::uintmax_t jsonBytes() const { return jsonBytes_; }
    const std::optional<ArtboardNamesByIdentifier>& artboardNamesByIdentifier() const {
        return artboardNamesByIdentifier_;
    }

    // The symbol masters directly on the pages (not inside groups) by their symbol identifier; a later master
    // replaces an earlier one with the same identifier. Built on the first call and not synchronised: a source is
    // used by one task at a time.
    const SymbolsByIdentifier& symbolsByIdentifier() const;

    // Two sources are the same document when their kinds and their .sketch files are.
    friend bool operator==(const Source& first, const Source& second);

private:
    Source(DocumentKind documentKind, std::filesystem::path fileURL, Document document, std::vector<Page> pages,
           std::uintmax_t jsonBytes, std::optional<ArtboardNamesByIdentifier> artboardNamesByIdentifier);

    DocumentKind documentKind_;
    std::filesystem::path fileURL_;
    Document document_;
    std::vector<Page> pages_;
    std::uintmax_t jsonBytes_;
    std::optional<ArtboardNamesByIdentifier> artboardNamesByIdentifier_;
    mutable std::optional<SymbolsByIdentifier> symbolsByIdentifier_;
};

} // namespace QuarvelKit
