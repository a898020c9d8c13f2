#include "QuarvelKit/Models/Source.hpp"

#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Models/Path.hpp"

namespace QuarvelKit {

namespace {

// One reader for the whole load, so that every file reuses the parser's buffers. A file's values are copied out
// before the next file is parsed.
std::vector<Page> loadPages(const std::vector<std::filesystem::path>& urls, platform::json::Reader& reader,
                            const platform::json::CodingContext& context) {
    std::vector<Page> pages;
    pages.reserve(urls.size());
    for (const auto& url : urls) {
        pages.push_back(reader.parseFile(url, context).decode<Page>());
    }
    return pages;
}

} // namespace

std::shared_ptr<const Source> Source::make(const Path& path,
                                           std::optional<ArtboardNamesByIdentifier> artboardNamesByIdentifier) {
    platform::json::Reader reader;
    const platform::json::CodingContext context;
    auto document =
        reader.parseFile(path.directoryURL() / Path::documentPathComponent, context).decode<Document>();
    // The folder of pages is listed only once the document file has loaded.
    auto pages = loadPages(path.directoryPageURLs(), reader, context);
    return std::shared_ptr<const Source>(new Source(path.documentKind(), path.fileURL(), std::move(document),
                                                    std::move(pages), std::move(artboardNamesByIdentifier)));
}

Source::Source(DocumentKind documentKind, std::filesystem::path fileURL, Document document, std::vector<Page> pages,
               std::optional<ArtboardNamesByIdentifier> artboardNamesByIdentifier)
    : documentKind_(std::move(documentKind)), fileURL_(std::move(fileURL)), document_(std::move(document)),
      pages_(std::move(pages)), artboardNamesByIdentifier_(std::move(artboardNamesByIdentifier)) {}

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
