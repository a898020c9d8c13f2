/*
 * Builds a library style from its JSON object: the local copy is read whole, then given the
 * library's identifier.
 */
#include "QuarvelKit/Models/Sketch/ForeignSharedStyle.hpp"

#include "QuarvelKit/Extensions/Foundation/StyleIdentifier.hpp"

namespace QuarvelKit {

ForeignSharedStyle ForeignSharedStyle::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    ForeignSharedStyle foreignStyle;
    foreignStyle.libraryIdentifier = keys.decode<std::string>(CodingKeys::libraryIdentifier);
    foreignStyle.sharedStyle = keys.decode<SharedStyle>(CodingKeys::sharedStyle);
    // Comes after the copy is read, since reading it replaces the whole style.
    foreignStyle.sharedStyle.identifier = styleIdentifier(keys.decode<std::string>(CodingKeys::remoteStyleIdentifier));
    return foreignStyle;
}

} // namespace QuarvelKit
