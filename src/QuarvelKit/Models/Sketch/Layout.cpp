#include "QuarvelKit/Models/Sketch/Layout.hpp"

namespace QuarvelKit {

Layout Layout::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    Layout layout;
    layout.isEnabled = keys.decodeFlag(CodingKeys::isEnabled);
    layout.drawsColumns = keys.decodeFlag(CodingKeys::drawsColumns);
    layout.columnCount = keys.decode<std::int64_t>(CodingKeys::columnCount);
    layout.columnWidth = keys.decode<double>(CodingKeys::columnWidth);
    layout.gutterWidth = keys.decode<double>(CodingKeys::gutterWidth);
    layout.hasOutsideGutters = keys.decodeFlag(CodingKeys::hasOutsideGutters);
    layout.width = keys.decode<double>(CodingKeys::width);
    layout.drawsRows = keys.decodeFlag(CodingKeys::drawsRows);
    layout.gutterHeight = keys.decode<double>(CodingKeys::gutterHeight);
    layout.rowHeightFactor = keys.decode<double>(CodingKeys::rowHeightFactor);
    layout.horizontalOffset = keys.decode<double>(CodingKeys::horizontalOffset);
    return layout;
}

} // namespace QuarvelKit
