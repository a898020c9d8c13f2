/*
 * Reads a rectangle's four numbers through one lookup over a fixed key set. The braces fill Rect
 * by position, so the reads must keep the order of its fields.
 */
#include "QuarvelKit/Models/Sketch/Rect.hpp"

namespace QuarvelKit {

Rect Rect::decode(const platform::json::Decoder& decoder) {
    static constexpr platform::json::KeySet rectKeys{CodingKeys::x, CodingKeys::y, CodingKeys::width,
                                                     CodingKeys::height};
    auto members = decoder.container().members<rectKeys>();
    return {members.decode<double>(CodingKeys::x), members.decode<double>(CodingKeys::y),
            members.decode<double>(CodingKeys::width), members.decode<double>(CodingKeys::height)};
}

} // namespace QuarvelKit
