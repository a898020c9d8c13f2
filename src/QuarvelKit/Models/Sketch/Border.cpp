/*
 * Reads a border with the key set of Fill, since its paint lies in the same object. Position and
 * thickness are required.
 */
#include "QuarvelKit/Models/Sketch/Border.hpp"

namespace QuarvelKit {

Border Border::decode(const platform::json::Decoder& decoder) {
    auto members = decoder.container().members<Fill::memberKeys>();
    Border border;
    border.position = members.decode<Position>(CodingKeys::position);
    border.thickness = members.decode<double>(CodingKeys::thickness);
    border.fill = Fill::decode(members);
    return border;
}

} // namespace QuarvelKit
