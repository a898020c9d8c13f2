/*
 * Gathers what a converted document needs from its libraries. The document's foreign symbols, text
 * styles and layer styles are tallied by library identifier, the tallies are sorted, and the
 * loaded library documents are lined up in that order; such a list of sources can then be handed
 * on to pass colours to a sink. Text styles take a separate route that goes by the paths alone and
 * ignores the tallies. No state is kept between calls, and the sources travel as shared pointers,
 * so a returned list keeps its library documents alive.
 */
#include "QuarvelKit/Converter/LibrarySources.hpp"

#include "QuarvelKit/Converter/ColorCandidates.hpp"
#include "QuarvelKit/Extensions/Foundation/StringEquality.hpp"

#include <algorithm>
#include <utility>

namespace QuarvelKit {

namespace {

// The path's result is a variant: when it holds something other than a source, `get_if` yields
// null and so does this function. Otherwise the shared pointer is copied, and the caller becomes a
// co-owner.
std::shared_ptr<const Source> loadedSource(const Path& path) {
    auto source = std::get_if<std::shared_ptr<const Source>>(&path.sourceResult());
    return source ? *source : nullptr;
}

// A path whose document kind carries no library identifier matches no library.
bool isLibrary(const Path& path, std::string_view libraryIdentifier) {
    auto identifier = path.documentKind().libraryIdentifier();
    return identifier && isCanonicallyEqual(*identifier, libraryIdentifier);
}

bool isAnyOfLibraries(const Path& path, std::span<const std::string> libraryIdentifiers) {
    return std::ranges::any_of(libraryIdentifiers,
                               [&](const std::string& identifier) { return isLibrary(path, identifier); });
}

template <class Element>
void count(const std::vector<Element>& elements, std::map<std::string, std::size_t>& referenceCounts) {
    for (const auto& element : elements) {
        // A library met for the first time starts at zero, so its first reference counts as one.
        ++referenceCounts[element.libraryIdentifier];
    }
}

} // namespace

std::map<std::string, std::size_t> libraryReferenceCounts(const Document& document) {
    std::map<std::string, std::size_t> referenceCounts;
    count(document.foreignSymbols, referenceCounts);
    count(document.foreignTextStyles, referenceCounts);
    count(document.foreignStyles, referenceCounts);
    return referenceCounts;
}

std::vector<std::string> libraryOrder(const std::map<std::string, std::size_t>& referenceCounts) {
    std::vector<std::pair<std::string, std::size_t>> counted(referenceCounts.begin(), referenceCounts.end());
    // The map hands over its entries by ascending identifier, and the stable sort keeps that order
    // among equal counts: counts of a 1, b 3 and c 1 give b, a, c. An unstable sort would lose the
    // tie rule.
    std::ranges::stable_sort(counted,
                             [](const auto& first, const auto& second) { return first.second > second.second; });
    std::vector<std::string> identifiers;
    identifiers.reserve(counted.size());
    for (auto& entry : counted) {
        identifiers.push_back(std::move(entry.first));
    }
    return identifiers;
}

std::vector<std::shared_ptr<const Source>> librarySources(std::string_view libraryIdentifier,
                                                          std::span<const std::shared_ptr<const Path>> libraryPaths) {
    std::vector<std::shared_ptr<const Source>> sources;
    for (const auto& path : libraryPaths) {
        if (!isLibrary(*path, libraryIdentifier)) {
            continue;
        }
        if (auto source = loadedSource(*path)) {
            sources.push_back(std::move(source));
        }
    }
    return sources;
}

std::vector<std::shared_ptr<const Source>>
foreignLibrarySources(const Document& document, std::span<const std::shared_ptr<const Path>> libraryPaths) {
    std::vector<std::shared_ptr<const Source>> sources;
    // The returned vector owns its strings, so nothing in the loop depends on the temporary map of
    // counts.
    for (const auto& identifier : libraryOrder(libraryReferenceCounts(document))) {
        auto library = librarySources(identifier, libraryPaths);
        // Several paths may carry the same library identifier; the documents of all of them are
        // appended, in path order.
        sources.insert(sources.end(), library.begin(), library.end());
    }
    return sources;
}

void addLibraryColors(std::span<const std::shared_ptr<const Source>> sources, const SwatchReferences& swatches,
                      QuarvelOptions options, const ColorSink& add) {
    for (const auto& source : sources) {
        const auto& library = source->document();
        addColorsFromSwatches(library.swatches, options, add);
        addCandidateColorsFromStyles(library.styles, swatches, options, add);
    }
}

std::vector<SharedTextStyle> libraryTextStyles(const Document& document,
                                               std::span<const std::shared_ptr<const Path>> libraryPaths) {
    // An identifier is listed once per copied text style and may repeat. That is harmless, since
    // each path is tested once against the whole list and so adds its styles at most once.
    std::vector<std::string> libraryIdentifiers;
    for (const auto& foreignTextStyle : document.foreignTextStyles) {
        libraryIdentifiers.push_back(foreignTextStyle.libraryIdentifier);
    }
    std::vector<SharedTextStyle> textStyles;
    for (const auto& path : libraryPaths) {
        if (!isAnyOfLibraries(*path, libraryIdentifiers)) {
            continue;
        }
        if (auto source = loadedSource(*path)) {
            const auto& styles = source->document().textStyles;
            textStyles.insert(textStyles.end(), styles.begin(), styles.end());
        }
    }
    return textStyles;
}

} // namespace QuarvelKit
