/*
 * Reads a shared text style, whose identifier also serves as its first matching override
 * identifier and whose unreadable name becomes empty.
 */
#include "QuarvelKit/Models/Sketch/SharedTextStyle.hpp"

namespace QuarvelKit {

SharedTextStyle SharedTextStyle::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    SharedTextStyle sharedTextStyle;
    sharedTextStyle.identifier = keys.decode<std::string>(CodingKeys::identifier);
    sharedTextStyle.matchingOverrideIdentifier = sharedTextStyle.identifier;
    sharedTextStyle.name = keys.decodeLeniently<std::string>(CodingKeys::name).value_or("");
    // The text style sits one level down, inside the "value" object.
    auto value = keys.nestedContainer(CodingKeys::value);
    sharedTextStyle.textStyle = value.decode<TextStyle>(ValueCodingKeys::textStyle);
    return sharedTextStyle;
}

} // namespace QuarvelKit
