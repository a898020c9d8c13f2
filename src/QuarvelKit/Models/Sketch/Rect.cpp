#include "QuarvelKit/Models/Sketch/Rect.hpp"

namespace QuarvelKit {

Rect Rect::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    return {keys.decode<double>(CodingKeys::x), keys.decode<double>(CodingKeys::y),
            keys.decode<double>(CodingKeys::width), keys.decode<double>(CodingKeys::height)};
}

} // namespace QuarvelKit
