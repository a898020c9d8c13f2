/*
 * Reads a layer's link; a missing destination gives an empty connection, not a failure.
 */
#include "QuarvelKit/Models/Sketch/Connection.hpp"

namespace QuarvelKit {

Connection Connection::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    return {keys.decodeIfPresent<std::string>(CodingKeys::destinationArtboardIdentifier)};
}

} // namespace QuarvelKit
