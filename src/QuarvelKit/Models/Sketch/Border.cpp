#include "QuarvelKit/Models/Sketch/Border.hpp"

namespace QuarvelKit {

Border Border::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    Border border;
    border.position = keys.decode<Position>(CodingKeys::position);
    border.thickness = keys.decode<double>(CodingKeys::thickness);
    border.fill = Fill::decode(decoder);
    return border;
}

} // namespace QuarvelKit
