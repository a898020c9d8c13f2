/*
 * Turns a grid object into a Layout: the members named in one compile-time key set are looked up
 * together, then copied one by one into a default Layout, which is returned filled. On/off members
 * go through decodeFlag and measures through decode as doubles, except the column count, a 64-bit
 * integer.
 */
#include "QuarvelKit/Models/Sketch/Layout.hpp"


namespace QuarvelKit {

Layout Layout::decode(const platform::json::Decoder& decoder) {
    // This set and the reads below name the same eleven keys, so a new field needs its key in both
    // places.
    static constexpr platform::json::KeySet layoutKeys{
        CodingKeys::isEnabled,    CodingKeys::drawsColumns,      CodingKeys::columnCount,     CodingKeys::columnWidth,
        CodingKeys::gutterWidth,  CodingKeys::hasOutsideGutters, CodingKeys::width,           CodingKeys::drawsRows,
        CodingKeys::gutterHeight, CodingKeys::rowHeightFactor,   CodingKeys::horizontalOffset};
    auto members = decoder.container().members<layoutKeys>();
    Layout layout;
    layout.isEnabled = members.decodeFlag(CodingKeys::isEnabled);
    layout.drawsColumns = members.decodeFlag(CodingKeys::drawsColumns);
    layout.columnCount = members.decode<std::int64_t>(CodingKeys::columnCount);
    layout.columnWidth = members.decode<double>(CodingKeys::columnWidth);
    layout.gutterWidth = members.decode<double>(CodingKeys::gutterWidth);
    layout.hasOutsideGutters = members.decodeFlag(CodingKeys::hasOutsideGutters);
    layout.width = members.decode<double>(CodingKeys::width);
    layout.drawsRows = members.decodeFlag(CodingKeys::drawsRows);
    layout.gutterHeight = members.decode<double>(CodingKeys::gutterHeight);
    layout.rowHeightFactor = members.decode<double>(CodingKeys::rowHeightFactor);
    layout.horizontalOffset = members.decode<double>(CodingKeys::horizontalOffset);
    return layout;
}

} // namespace QuarvelKit
