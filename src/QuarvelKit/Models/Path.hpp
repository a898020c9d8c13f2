#pragma once

#include "QuarvelKit/Models/DocumentKind.hpp"
#include "QuarvelKit/Models/Error.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace QuarvelKit {

class Source;

// One unpacked Sketch document on disk: which document it is, where its .sketch file and its unpacked copy lie,
// and which pages are to be loaded. It loads its source at most once and keeps the outcome.
class Path {
public:
    // The page selection.
    struct Page {
        // Load exactly these pages, in this order; a repeated identifier is loaded again.
        struct Identifiers {
            std::vector<std::string> identifiers;
            bool operator==(const Identifiers&) const = default;
        };
        // Load every page file found in the unpacked folder.
        struct All {
            bool operator==(const All&) const = default;
        };

        std::variant<Identifiers, All> value;

        static Page identifiers(std::vector<std::string> identifiers) { return {Identifiers{std::move(identifiers)}}; }
        static Page all() { return {All{}}; }

        bool operator==(const Page&) const = default;
    };

    using SourceResult = std::variant<std::shared_ptr<const Source>, Error>;

    static constexpr std::string_view documentPathComponent = "document.json";
    static constexpr std::string_view pagesPathComponent = "pages";
    static constexpr std::string_view pagePathComponentFormat = "pages/%@.json";

    // Nothing is read from disk here.
    static std::shared_ptr<Path> make(DocumentKind documentKind, std::filesystem::path fileURL,
                                      std::filesystem::path directoryURL, std::optional<Page> page);

    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    // The page file's path relative to the unpacked folder; "*" gives the wildcard of every page file.
    static std::string pagePathComponent(std::string_view pageIdentifier);

    const DocumentKind& documentKind() const { return documentKind_; }
    const std::filesystem::path& fileURL() const { return fileURL_; }
    const std::filesystem::path& directoryURL() const { return directoryURL_; }
    // Absent: only "document.json" is loaded.
    const std::optional<Page>& page() const { return page_; }

    // The page files a load reads, in loading order; computed on every call. Listed identifiers give their files
    // whether or not they exist. Every page file of the folder is taken in name order, and a folder that cannot
    // be listed gives none. Fails with a FileError only for an identifier that would name a file outside the
    // folder of pages.
    std::vector<std::filesystem::path> directoryPageURLs() const;

    // The outcome of loading this document, computed on the first call and returned unchanged afterwards, a
    // failure included. Not synchronised: a path is used by one task at a time.
    const SourceResult& sourceResult() const;

private:
    Path(DocumentKind documentKind, std::filesystem::path fileURL, std::filesystem::path directoryURL,
         std::optional<Page> page);

    std::vector<std::filesystem::path> pageURLs(const Page::Identifiers& selection) const;
    std::vector<std::filesystem::path> pageURLs(const Page::All& selection) const;
    SourceResult loadSource() const;

    DocumentKind documentKind_;
    std::filesystem::path fileURL_;
    std::filesystem::path directoryURL_;
    std::optional<Page> page_;
    mutable std::optional<SourceResult> sourceResult_;
};

} // namespace QuarvelKit
