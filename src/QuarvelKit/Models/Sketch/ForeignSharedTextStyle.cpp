/*
 * Builds a library text style from its JSON object: the local copy is read whole, then given the
 * library's identifier.
 */
#include "QuarvelKit/Models/Sketch/ForeignSharedTextStyle.hpp"

#include "QuarvelKit/Extensions/Foundation/StyleIdentifier.hpp"

namespace QuarvelKit {

ForeignSharedTextStyle ForeignSharedTextStyle::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    ForeignSharedTextStyle foreignTextStyle;
    foreignTextStyle.libraryIdentifier = keys.decode<std::string>(CodingKeys::libraryIdentifier);
    foreignTextStyle.sharedTextStyle = keys.decode<SharedTextStyle>(CodingKeys::sharedTextStyle);
    // Must follow the reading of the copy, which replaces the whole text style and its identifier.
    foreignTextStyle.sharedTextStyle.identifier =
        styleIdentifier(keys.decode<std::string>(CodingKeys::remoteStyleIdentifier));
    return foreignTextStyle;
}

} // namespace QuarvelKit
