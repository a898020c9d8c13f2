#pragma once

#include <optional>
#include <string>
#include <variant>

namespace ModelKit {

// Where the component behind a group layer comes from: a library, named or not, or the document itself.
// Known as Component::Source; the layer writes it into its own JSON ("fromLibrary", "libraryName").
struct ComponentSource {
    struct Library {
        std::optional<std::string> name;
        bool operator==(const Library&) const = default;
    };
    struct Local {
        bool operator==(const Local&) const = default;
    };

    std::variant<Library, Local> value;

    static ComponentSource library(std::optional<std::string> name) { return {Library{std::move(name)}}; }
    static ComponentSource local() { return {Local{}}; }

    // The library, or null for a local component.
    const Library* asLibrary() const { return std::get_if<Library>(&value); }

    bool operator==(const ComponentSource&) const = default;
};

} // namespace ModelKit
