/*
 * Reads the family name leniently, so an unreadable one becomes an empty text, and collects the
 * PostScript names from a nested list.
 */
#include "QuarvelKit/Models/Sketch/FontReference.hpp"

#include "QuarvelKit/Extensions/Foundation/Children.hpp"

namespace QuarvelKit {

FontReference FontReference::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto familyName = keys.decodeLeniently<std::string>(CodingKeys::familyName).value_or("");
    return {std::move(familyName), children<std::string>(keys.nestedUnkeyedContainer(CodingKeys::postscriptNames))};
}

} // namespace QuarvelKit
