/*
 * Reads a shared layer style: identifier and style are asked for outright, while an unreadable
 * name becomes empty.
 */
#include "QuarvelKit/Models/Sketch/SharedStyle.hpp"

namespace QuarvelKit {

SharedStyle SharedStyle::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    SharedStyle sharedStyle;
    sharedStyle.identifier = keys.decode<std::string>(CodingKeys::identifier);
    // Copies the identifier, so it has to follow the read above.
    sharedStyle.matchingOverrideIdentifier = sharedStyle.identifier;
    sharedStyle.name = keys.decodeLeniently<std::string>(CodingKeys::name).value_or("");
    sharedStyle.style = keys.decode<Style>(CodingKeys::style);
    return sharedStyle;
}

} // namespace QuarvelKit
