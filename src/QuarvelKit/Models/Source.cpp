#include "QuarvelKit/Models/Source.hpp"

#include "Platform/Error.hpp"
#include "Platform/Json/Reader.hpp"
#include "Platform/Memory.hpp"
#include "QuarvelKit/Models/Path.hpp"

#include <algorithm>

namespace QuarvelKit {

namespace {

// Reads the files of one unpacked document with one reader, so that every file reuses the parser's buffers; a
// file's values are copied out before the next file is parsed.
class DocumentFileReader {
public:
    explicit DocumentFileReader(const std::filesystem::path& directory) : directory_(realLocation(directory)) {}

    // Sizes the reader once for the largest of the files, instead of growing it page by page. Files long enough to
    // be parsed in huge pages let the heap grow in huge pages too, by as much as their text at a time: the values
    // decoded from a text take less memory than the text.
    void prepareFor(const std::vector<std::filesystem::path>& files) {
        std::uintmax_t largest = 0;
        std::uintmax_t total = 0;
        for (const auto& file : files) {
            std::error_code error;
            auto size = std::filesystem::file_size(file, error);
            if (!error) {
                largest = std::max(largest, size);
                total += size;
            }
        }
        reader_.reserve(static_cast<std::size_t>(largest));
        if (largest >= platform::json::hugePageTextLength) {
            heapGrowth_ = static_cast<std::size_t>(total);
        }
    }

    // Before each file and once after the last, so that the heap's growth since the last call is in huge pages too.
    void growHeap() const {
        if (heapGrowth_ > 0) {
            platform::memory::growHeapInHugePages(heapGrowth_);
        }
    }

    template <class T> T decode(const std::filesystem::path& file) {
        requireInsideDirectory(file);
        requireRegularFileIfPresent(file);
        auto value = reader_.parseFile(file, context_).decode<T>();
        std::error_code error;
        auto size = std::filesystem::file_size(file, error);
        jsonBytes_ += error ? 0 : size;
        return value;
    }

    // The bytes of the files decoded so far.
    std::uintmax_t jsonBytes() const { return jsonBytes_; }

private:
    // The folder is unpacked from an archive that may hold symbolic links; following one out of the folder would
    // read files that are no part of the document.
    void requireInsideDirectory(const std::filesystem::path& file) const {
        auto location = realLocation(file).lexically_relative(directory_);
        if (location.empty() || *location.begin() == "..") {
            throw platform::FileError(platform::FileError::Code::readFailed,
                                      "The file “" + file.string() + "” lies outside the unpacked document.",
                                      file.string());
        }
    }

    // Opening a named pipe waits for a writer, and a device can be endless: only regular files are documents' files.
    // A missing file is left to the reader, which reports it as missing.
    static void requireRegularFileIfPresent(const std::filesystem::path& file) {
        std::error_code error;
        auto status = std::filesystem::status(file, error);
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            throw platform::FileError(platform::FileError::Code::readFailed,
                                      "The file “" + file.string() + "” is not a regular file.", file.string());
        }
    }

    // The path with every symbolic link resolved; the missing end of a path is kept as it is written.
    static std::filesystem::path realLocation(const std::filesystem::path& path) {
        std::error_code error;
        auto location = std::filesystem::weakly_canonical(path, error);
        if (error) {
            throw platform::FileError(platform::FileError::Code::readFailed,
                                      "Resolving “" + path.string() + "” failed: " + error.message(), path.string());
        }
        return location;
    }

    std::filesystem::path directory_;
    platform::json::Reader reader_;
    const platform::json::CodingContext context_;
    std::size_t heapGrowth_ = 0;
    std::uintmax_t jsonBytes_ = 0;
};

std::vector<Page> loadPages(const std::vector<std::filesystem::path>& urls, DocumentFileReader& reader) {
    std::vector<Page> pages;
    pages.reserve(urls.size());
    for (const auto& url : urls) {
        reader.growHeap();
        pages.push_back(reader.decode<Page>(url));
    }
    reader.growHeap();
    return pages;
}

} // namespace

std::shared_ptr<const Source> Source::make(const Path& path,
                                           std::optional<ArtboardNamesByIdentifier> artboardNamesByIdentifier) {
    DocumentFileReader reader(path.directoryURL());
    auto document = reader.decode<Document>(path.directoryURL() / Path::documentPathComponent);
    // The folder of pages is listed only once the document file has loaded.
    auto pageURLs = path.directoryPageURLs();
    reader.prepareFor(pageURLs);
    auto pages = loadPages(pageURLs, reader);
    return std::shared_ptr<const Source>(new Source(path.documentKind(), path.fileURL(), std::move(document),
                                                    std::move(pages), reader.jsonBytes(),
                                                    std::move(artboardNamesByIdentifier)));
}

Source::Source(DocumentKind documentKind, std::filesystem::path fileURL, Document document, std::vector<Page> pages,
               std::uintmax_t jsonBytes, std::optional<ArtboardNamesByIdentifier> artboardNamesByIdentifier)
    : documentKind_(std::move(documentKind)), fileURL_(std::move(fileURL)), document_(std::move(document)),
      pages_(std::move(pages)), jsonBytes_(jsonBytes),
      artboardNamesByIdentifier_(std::move(artboardNamesByIdentifier)) {}

const Source::SymbolsByIdentifier& Source::symbolsByIdentifier() const {
    if (symbolsByIdentifier_) {
        return *symbolsByIdentifier_;
    }
    SymbolsByIdentifier symbols;
    for (const auto& page : pages_) {
        for (const auto& layer : page.layers) {
            auto symbol = layer->kind ? layer->kind->as<Layer::Kind::Symbol>() : nullptr;
            if (symbol) {
                symbols.insert_or_assign(symbol->identifier, layer);
            }
        }
    }
    return symbolsByIdentifier_.emplace(std::move(symbols));
}

bool operator==(const Source& first, const Source& second) {
    return first.documentKind_ == second.documentKind_ && first.fileURL_ == second.fileURL_;
}

} // namespace QuarvelKit
