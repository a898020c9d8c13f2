#include "QuarvelKit/Models/Sketch/Layout.hpp"


namespace QuarvelKit {

Layout Layout::decode(const platform::json::Decoder& decoder) {
    static constexpr platform::json::KeySet<11> members{
        {CodingKeys::isEnabled, CodingKeys::drawsColumns, CodingKeys::columnCount, CodingKeys::columnWidth,
         CodingKeys::gutterWidth, CodingKeys::hasOutsideGutters, CodingKeys::width, CodingKeys::drawsRows,
         CodingKeys::gutterHeight, CodingKeys::rowHeightFactor, CodingKeys::horizontalOffset}};
    auto keys = decoder.container();
    auto [isEnabled, drawsColumns, columnCount, columnWidth, gutterWidth, hasOutsideGutters, width, drawsRows,
          gutterHeight, rowHeightFactor, horizontalOffset] = keys.decoders(members);
    Layout layout;
    layout.isEnabled = keys.decoder(isEnabled, CodingKeys::isEnabled).decodeFlag();
    layout.drawsColumns = keys.decoder(drawsColumns, CodingKeys::drawsColumns).decodeFlag();
    layout.columnCount = keys.decode<std::int64_t>(columnCount, CodingKeys::columnCount);
    layout.columnWidth = keys.decode<double>(columnWidth, CodingKeys::columnWidth);
    layout.gutterWidth = keys.decode<double>(gutterWidth, CodingKeys::gutterWidth);
    layout.hasOutsideGutters = keys.decoder(hasOutsideGutters, CodingKeys::hasOutsideGutters).decodeFlag();
    layout.width = keys.decode<double>(width, CodingKeys::width);
    layout.drawsRows = keys.decoder(drawsRows, CodingKeys::drawsRows).decodeFlag();
    layout.gutterHeight = keys.decode<double>(gutterHeight, CodingKeys::gutterHeight);
    layout.rowHeightFactor = keys.decode<double>(rowHeightFactor, CodingKeys::rowHeightFactor);
    layout.horizontalOffset = keys.decode<double>(horizontalOffset, CodingKeys::horizontalOffset);
    return layout;
}

} // namespace QuarvelKit
