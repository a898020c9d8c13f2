#pragma once

#include <string>
#include <variant>

namespace QuarvelKit {

// Which document a path or source is: the one being converted, or a library that other documents' foreign
// resources name by its identifier.
struct DocumentKind {
    struct Library {
        std::string identifier;
        bool operator==(const Library&) const = default;
    };
    struct Normal {
        bool operator==(const Normal&) const = default;
    };

    std::variant<Library, Normal> value;

    static DocumentKind library(std::string identifier) { return {Library{std::move(identifier)}}; }
    static DocumentKind normal() { return {Normal{}}; }

    // The library identifier, or nothing for the document being converted.
    const std::string* libraryIdentifier() const;

    bool operator==(const DocumentKind&) const = default;
};

} // namespace QuarvelKit
