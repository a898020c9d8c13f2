/*
 * Turns a page selection into the list of page files to read, and loads the document's source on
 * demand. The first call of sourceResult() runs loadSource(), which hands this path to
 * Source::make and turns the exceptions it expects into an Error value. An exception of another
 * type passes through and leaves nothing stored, so the next call loads again.
 */
#include "QuarvelKit/Models/Path.hpp"

#include "Platform/FileSystem.hpp"
#include "QuarvelKit/Models/Source.hpp"

#include <algorithm>

namespace QuarvelKit {

namespace {

constexpr std::string_view pageIdentifierPlaceholder = "%@";
constexpr std::string_view pageFileExtension = ".json";

// Page identifiers come from the directives and become file names: one that could name a file outside the folder
// of pages, or that the file system would cut short, is refused.
bool isSafePageIdentifier(std::string_view identifier) {
    // The dots are refused only as the whole text: "a..b" passes, while "a/b" does not.
    return identifier != "." && identifier != ".." && identifier.find('/') == std::string_view::npos &&
           identifier.find('\0') == std::string_view::npos;
}

} // namespace

std::shared_ptr<Path> Path::make(DocumentKind documentKind, std::filesystem::path fileURL,
                                 std::filesystem::path directoryURL, std::optional<Page> page) {
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<Path>(
        new Path(std::move(documentKind), std::move(fileURL), std::move(directoryURL), std::move(page)));
}

Path::Path(DocumentKind documentKind, std::filesystem::path fileURL, std::filesystem::path directoryURL,
           std::optional<Page> page)
    : documentKind_(std::move(documentKind)), fileURL_(std::move(fileURL)), directoryURL_(std::move(directoryURL)),
      page_(std::move(page)) {}

std::string Path::pagePathComponent(std::string_view pageIdentifier) {
    std::string component(pagePathComponentFormat);
    // "A1" gives "pages/A1.json". The format must keep its placeholder: without it find() returns
    // npos and replace() throws. The text is replaced once, so a "%@" inside an identifier stays
    // as it is.
    component.replace(component.find(pageIdentifierPlaceholder), pageIdentifierPlaceholder.size(), pageIdentifier);
    return component;
}

std::vector<std::filesystem::path> Path::directoryPageURLs() const {
    if (!page_) {
        return {};
    }
    // The alternative held by the variant picks the pageURLs overload.
    return std::visit([this](const auto& selection) { return pageURLs(selection); }, page_->value);
}

std::vector<std::filesystem::path> Path::pageURLs(const Page::Identifiers& selection) const {
    std::vector<std::filesystem::path> urls;
    urls.reserve(selection.identifiers.size());
    for (const auto& identifier : selection.identifiers) {
        auto url = directoryURL_ / pagePathComponent(identifier);
        // Checked once the URL exists, because the error reports it. One refused identifier fails
        // the whole selection, and no partial list is returned.
        if (!isSafePageIdentifier(identifier)) {
            throw platform::FileError(platform::FileError::Code::readFailed,
                                      "The page identifier “" + identifier + "” does not name a page file.",
                                      url.string());
        }
        urls.push_back(std::move(url));
    }
    return urls;
}

std::vector<std::filesystem::path> Path::pageURLs(const Page::All&) const {
    std::vector<std::filesystem::path> entries;
    try {
        entries = platform::fs::contentsOfDirectory(directoryURL_ / pagesPathComponent);
    } catch (const platform::FileError&) {
        return {};
    }
    // The comparison is exact, so "A.JSON" is dropped, and so is a file named just ".json", which
    // has no extension for std::filesystem. The remaining entries keep their order.
    std::erase_if(entries, [](const auto& entry) { return entry.extension() != pageFileExtension; });
    return entries;
}

const Path::SourceResult& Path::sourceResult() const {
    if (!sourceResult_) {
        sourceResult_ = loadSource();
    }
    return *sourceResult_;
}

Path::SourceResult Path::loadSource() const {
    try {
        // Handlers are tried in order, so a decoding failure keeps its own kind even if it would
        // also match the handler for platform::Error.
        return Source::make(*this, std::nullopt);
    } catch (const platform::json::DecodingError& error) {
        return Error::decoding(error);
    } catch (const platform::Error&) {
        // current_exception() keeps the exception with its dynamic type; a copy made through the
        // caught reference would slice a derived error.
        return Error::reading(fileURL_, std::current_exception());
    }
}

} // namespace QuarvelKit
