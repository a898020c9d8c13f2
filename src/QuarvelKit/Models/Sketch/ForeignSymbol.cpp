/*
 * Reads a library symbol as two layers: the local copy with its whole subtree, and the library's
 * original without sublayers, which spares reading a second tree. The library's name may be
 * missing.
 */
#include "QuarvelKit/Models/Sketch/ForeignSymbol.hpp"

namespace QuarvelKit {

ForeignSymbol ForeignSymbol::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    ForeignSymbol foreignSymbol;
    foreignSymbol.libraryIdentifier = keys.decode<std::string>(CodingKeys::libraryIdentifier);
    foreignSymbol.symbol = keys.decode<std::shared_ptr<const Layer>>(CodingKeys::symbol);
    foreignSymbol.originalSymbol =
        std::make_shared<const Layer>(Layer::decodeWithoutSublayers(keys.decoder(CodingKeys::originalSymbol)));
    foreignSymbol.sourceLibraryName = keys.decodeIfPresent<std::string>(CodingKeys::sourceLibraryName);
    return foreignSymbol;
}

} // namespace QuarvelKit
