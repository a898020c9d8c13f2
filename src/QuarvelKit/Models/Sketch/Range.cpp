/*
 * Reads a character range, passing location and length in the order Range declares them.
 */
#include "QuarvelKit/Models/Sketch/Range.hpp"

namespace QuarvelKit {

Range Range::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    return {keys.decode<std::int64_t>(CodingKeys::location), keys.decode<std::int64_t>(CodingKeys::length)};
}

} // namespace QuarvelKit
