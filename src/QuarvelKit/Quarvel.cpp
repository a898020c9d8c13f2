/*
 * Sets the converter up: it loads the document through Source, takes over the library paths,
 * options, sort kind and font service, and builds the table of library names once from the
 * document's foreign symbols. The shorter constructor delegates to the longer one with a font
 * service backed by fontconfig.
 */
#include "QuarvelKit/Quarvel.hpp"

#include "QuarvelKit/Converter/Names.hpp"
#include "QuarvelKit/FontconfigFontProvider.hpp"

namespace QuarvelKit {

namespace {

// A later copy of the same symbol decides; a copy without a library name leaves the symbol without one.
Quarvel::LibraryNamesBySymbolIdentifier libraryNamesBySymbolIdentifier(const Document& document) {
    Quarvel::LibraryNamesBySymbolIdentifier namesByIdentifier;
    for (const auto& foreignSymbol : document.foreignSymbols) {
        // An entry without a symbol, without a kind or of another kind is passed over: it neither
        // adds a name nor removes one.
        if (!foreignSymbol.symbol || !foreignSymbol.symbol->kind) {
            continue;
        }
        const auto* symbol = foreignSymbol.symbol->kind->as<Layer::Kind::Symbol>();
        if (!symbol) {
            continue;
        }
        if (foreignSymbol.sourceLibraryName) {
            namesByIdentifier.insert_or_assign(symbol->identifier, *foreignSymbol.sourceLibraryName);
        } else {
            namesByIdentifier.erase(symbol->identifier);
        }
    }
    return namesByIdentifier;
}

} // namespace

Quarvel::Quarvel(const Path& documentPath, std::vector<std::shared_ptr<const Path>> libraryPaths,
                 std::optional<ArtboardNamesByIdentifier> artboardNamesByIdentifier, Options options, SortKind sortKind)
    : Quarvel(documentPath, std::move(libraryPaths), std::move(artboardNamesByIdentifier), options, sortKind,
              std::make_shared<FontconfigFontProvider>()) {}

// Members are initialised in the order the class declares them. defaultSource_ must stay ahead of
// libraryNamesBySymbolIdentifier_ there, since the table is read from the document it holds.
Quarvel::Quarvel(const Path& documentPath, std::vector<std::shared_ptr<const Path>> libraryPaths,
                 std::optional<ArtboardNamesByIdentifier> artboardNamesByIdentifier, Options options, SortKind sortKind,
                 std::shared_ptr<const FontProvider> fontProvider)
    : defaultSource_(Source::make(documentPath, std::move(artboardNamesByIdentifier))),
      libraryPaths_(std::move(libraryPaths)), options_(options), sortKind_(sortKind),
      libraryNamesBySymbolIdentifier_(QuarvelKit::libraryNamesBySymbolIdentifier(defaultSource_->document())),
      fontProvider_(std::move(fontProvider)) {}

std::string Quarvel::versionCollectionName(const Layer& layer, bool usingLastPathComponent) {
    // The namespace is spelled out because the plain name would find this member and recurse
    // without end.
    return QuarvelKit::versionCollectionName(layer, usingLastPathComponent);
}

} // namespace QuarvelKit
