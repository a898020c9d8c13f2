#include "QuarvelKit/Quarvel.hpp"

#include "QuarvelKit/Extensions/Foundation/LastPathComponent.hpp"
#include "QuarvelKit/FontconfigFontProvider.hpp"

namespace QuarvelKit {

namespace {

constexpr std::size_t collectionNameLimit = 100;

// A later copy of the same symbol decides; a copy without a library name leaves the symbol without one.
Quarvel::LibraryNamesBySymbolIdentifier libraryNamesBySymbolIdentifier(const Document& document) {
    Quarvel::LibraryNamesBySymbolIdentifier namesByIdentifier;
    for (const auto& foreignSymbol : document.foreignSymbols) {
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

std::size_t utf8SequenceLength(unsigned char leadByte) {
    if (leadByte < 0x80) {
        return 1;
    }
    if (leadByte < 0xE0) {
        return 2;
    }
    return leadByte < 0xF0 ? 3 : 4;
}

// The text cut to its first `limit` UTF-16 code units. Characters beyond the basic plane take two units; a cut
// between those two gives the empty text, as the platform's strings do.
std::string prefixOfUtf16Length(std::string text, std::size_t limit) {
    std::size_t units = 0;
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::size_t length = utf8SequenceLength(static_cast<unsigned char>(text[offset]));
        std::size_t characterUnits = length == 4 ? 2 : 1;
        if (units + characterUnits > limit) {
            return units < limit ? std::string() : text.substr(0, offset);
        }
        units += characterUnits;
        offset += length;
    }
    return text;
}

} // namespace

Quarvel::Quarvel(const Path& documentPath, std::vector<std::shared_ptr<const Path>> libraryPaths,
                 std::optional<ArtboardNamesByIdentifier> artboardNamesByIdentifier, Options options, SortKind sortKind)
    : Quarvel(documentPath, std::move(libraryPaths), std::move(artboardNamesByIdentifier), options, sortKind,
              std::make_shared<FontconfigFontProvider>()) {}

Quarvel::Quarvel(const Path& documentPath, std::vector<std::shared_ptr<const Path>> libraryPaths,
                 std::optional<ArtboardNamesByIdentifier> artboardNamesByIdentifier, Options options, SortKind sortKind,
                 std::shared_ptr<const FontProvider> fontProvider)
    : defaultSource_(Source::make(documentPath, std::move(artboardNamesByIdentifier))),
      libraryPaths_(std::move(libraryPaths)), options_(options), sortKind_(sortKind),
      libraryNamesBySymbolIdentifier_(QuarvelKit::libraryNamesBySymbolIdentifier(defaultSource_->document())),
      fontProvider_(std::move(fontProvider)) {}

std::string Quarvel::versionCollectionName(const Layer& layer, bool usingLastPathComponent) {
    std::string_view text = layer.name;
    if (text.starts_with(excludeSublayersPrefix)) {
        text.remove_prefix(excludeSublayersPrefix.size());
    }
    std::string result = usingLastPathComponent ? lastPathComponent(text) : std::string(text);
    result = prefixOfUtf16Length(std::move(result), collectionNameLimit);
    return result.empty() ? std::string(name) : result;
}

} // namespace QuarvelKit
