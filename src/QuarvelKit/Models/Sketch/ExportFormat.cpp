/*
 * Reads one export setting: the scale is required, while an unknown file format only leaves the
 * extension empty.
 */
#include "QuarvelKit/Models/Sketch/ExportFormat.hpp"

namespace QuarvelKit {

ExportFormat ExportFormat::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    ExportFormat format;
    format.scale = keys.decode<double>(CodingKeys::scale);
    format.extension = keys.decodeLeniently<Extension>(CodingKeys::extension);
    return format;
}

} // namespace QuarvelKit
