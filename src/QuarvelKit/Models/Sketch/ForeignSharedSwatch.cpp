/*
 * Builds a library swatch from its JSON object: the local copy is read whole, then given the
 * library's identifier.
 */
#include "QuarvelKit/Models/Sketch/ForeignSharedSwatch.hpp"

#include "QuarvelKit/Extensions/Foundation/StyleIdentifier.hpp"

namespace QuarvelKit {

ForeignSharedSwatch ForeignSharedSwatch::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    ForeignSharedSwatch foreignSwatch;
    foreignSwatch.libraryIdentifier = keys.decode<std::string>(CodingKeys::libraryIdentifier);
    foreignSwatch.sharedSwatch = keys.decode<SharedSwatch>(CodingKeys::sharedSwatch);
    // Set after the copy is read, which would otherwise overwrite it with its own.
    foreignSwatch.sharedSwatch.identifier =
        styleIdentifier(keys.decode<std::string>(CodingKeys::remoteSwatchIdentifier));
    return foreignSwatch;
}

} // namespace QuarvelKit
