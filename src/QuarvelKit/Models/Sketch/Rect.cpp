#include "QuarvelKit/Models/Sketch/Rect.hpp"

namespace QuarvelKit {

Rect Rect::decode(const platform::json::Decoder& decoder) {
    static constexpr platform::json::KeySet<4> members{
        {CodingKeys::x, CodingKeys::y, CodingKeys::width, CodingKeys::height}};
    auto keys = decoder.container();
    auto [x, y, width, height] = keys.decoders(members);
    return {keys.decode<double>(x, CodingKeys::x), keys.decode<double>(y, CodingKeys::y),
            keys.decode<double>(width, CodingKeys::width), keys.decode<double>(height, CodingKeys::height)};
}

} // namespace QuarvelKit
