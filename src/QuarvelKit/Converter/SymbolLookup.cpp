/*
 * Resolves a symbol identifier to a master by a depth-first recursion through library documents.
 * Each level tries the masters of its own source, then the foreign symbol whose local copy
 * matches, and carries that one's original identifier into the libraries. The list of visited
 * sources grows with each level and ends cycles. The result names the source that supplied the
 * master, which may be several libraries away.
 */
#include "QuarvelKit/Converter/SymbolLookup.hpp"

#include "QuarvelKit/Extensions/Foundation/StringEquality.hpp"

#include <algorithm>
#include <vector>

namespace QuarvelKit {

namespace {

// Null for a missing layer, a missing kind or another kind. The pointer leads into the layer, so
// it must not outlive it.
const std::string* symbolIdentifier(const std::shared_ptr<const Layer>& layer) {
    auto symbol = layer && layer->kind ? layer->kind->as<Layer::Kind::Symbol>() : nullptr;
    return symbol ? &symbol->identifier : nullptr;
}

// Only the first foreign symbol whose local copy has the identifier counts, even when its original is unusable.
const ForeignSymbol* foreignSymbol(const std::string& identifier, const Document& document) {
    auto found = std::find_if(document.foreignSymbols.begin(), document.foreignSymbols.end(),
                              [&](const ForeignSymbol& foreignSymbol) {
                                  auto local = symbolIdentifier(foreignSymbol.symbol);
                                  return local && isCanonicallyEqual(*local, identifier);
                              });
    return found == document.foreignSymbols.end() ? nullptr : &*found;
}

// A library's document is loaded only once its path is known to be that library's.
std::shared_ptr<const Source> librarySource(const Path& path, const std::string& libraryIdentifier) {
    auto identifier = path.documentKind().libraryIdentifier();
    if (!identifier || !isCanonicallyEqual(*identifier, libraryIdentifier)) {
        return nullptr;
    }
    auto source = std::get_if<std::shared_ptr<const Source>>(&path.sourceResult());
    return source ? *source : nullptr;
}

} // namespace

std::optional<FoundSymbol> symbol(const std::string& identifier, const std::shared_ptr<const Source>& source,
                                  std::span<const std::shared_ptr<const Source>> previousSources,
                                  std::span<const std::shared_ptr<const Path>> libraryPaths) {
    // Compares the sources themselves rather than their pointers, so `source` and the previous
    // ones must not be null.
    bool searched = std::any_of(previousSources.begin(), previousSources.end(),
                                [&](const std::shared_ptr<const Source>& previous) { return *previous == *source; });
    if (searched) {
        return std::nullopt;
    }
    const auto& symbols = source->symbolsByIdentifier();
    if (auto master = symbols.find(identifier); master != symbols.end()) {
        return FoundSymbol{master->second, source};
    }
    auto foreign = foreignSymbol(identifier, source->document());
    if (!foreign) {
        return std::nullopt;
    }
    auto originalIdentifier = symbolIdentifier(foreign->originalSymbol);
    if (!originalIdentifier) {
        return std::nullopt;
    }
    // If A takes a symbol from B and B takes it from A, B is searched with [A] and A again with
    // [A, B]. That last call finds nothing, so B answers with its own copy.
    std::vector<std::shared_ptr<const Source>> visited(previousSources.begin(), previousSources.end());
    visited.push_back(source);
    for (const auto& path : libraryPaths) {
        auto library = librarySource(*path, foreign->libraryIdentifier);
        if (!library) {
            continue;
        }
        if (auto found = symbol(*originalIdentifier, library, visited, libraryPaths)) {
            return found;
        }
    }
    // The copy is not null here, since it was matched by the identifier read from it.
    return FoundSymbol{foreign->symbol, source};
}

} // namespace QuarvelKit
