/*
 * Builds a grid and its two axes from values or from JSON, and writes them back. The grid decodes
 * its axes as nested objects, each of which reads and writes its own keys. Sizes within an axis
 * are required once that axis is present, whereas the axes themselves, their offsets and the row
 * count may be left out. Neither make nor decode sets the link to a snapshot.
 */
#include "ModelKit/Design/Grid.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

// Both heights are plain doubles, so swapping them in a call still compiles: the row comes first,
// the gutter second.
std::shared_ptr<Grid::Horizontal> Grid::Horizontal::make(double rowHeight, double gutterHeight,
                                                         std::optional<std::int64_t> rowCount) {
    auto rows = std::make_shared<Horizontal>();
    rows->rowHeight = rowHeight;
    rows->gutterHeight = gutterHeight;
    rows->rowCount = rowCount;
    return rows;
}

std::shared_ptr<Grid::Horizontal> Grid::Horizontal::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto rows = std::make_shared<Horizontal>();
    rows->rowHeight = keys.decode<double>(CodingKeys::rowHeight);
    rows->gutterHeight = keys.decode<double>(CodingKeys::gutterHeight);
    // A missing count stays empty, which keeps it distinct from a count of 0.
    rows->rowCount = keys.decodeIfPresent<std::int64_t>(CodingKeys::rowCount);
    return rows;
}

void Grid::Horizontal::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::rowHeight, rowHeight);
    keys.encode(CodingKeys::gutterHeight, gutterHeight);
    keys.encodeIfPresent(CodingKeys::rowCount, rowCount);
}

std::shared_ptr<Grid::Vertical> Grid::Vertical::make(double columnWidth, std::int64_t columnCount, double gutterWidth,
                                                     bool hasOutsideGutters) {
    auto columns = std::make_shared<Vertical>();
    columns->columnWidth = columnWidth;
    columns->columnCount = columnCount;
    columns->gutterWidth = gutterWidth;
    columns->hasOutsideGutters = hasOutsideGutters;
    return columns;
}

std::shared_ptr<Grid::Vertical> Grid::Vertical::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto columns = std::make_shared<Vertical>();
    // All four column keys are required; unlike the row count, the column count has no absent
    // state.
    columns->columnWidth = keys.decode<double>(CodingKeys::columnWidth);
    columns->columnCount = keys.decode<std::int64_t>(CodingKeys::columnCount);
    columns->gutterWidth = keys.decode<double>(CodingKeys::gutterWidth);
    columns->hasOutsideGutters = keys.decode<bool>(CodingKeys::hasOutsideGutters);
    return columns;
}

void Grid::Vertical::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::columnWidth, columnWidth);
    keys.encode(CodingKeys::columnCount, columnCount);
    keys.encode(CodingKeys::gutterWidth, gutterWidth);
    keys.encode(CodingKeys::hasOutsideGutters, hasOutsideGutters);
}

// Each axis is followed by its own offset. Either pointer may be null, and the grid shares the
// axis objects it is given rather than copying them.
std::shared_ptr<Grid> Grid::make(std::shared_ptr<Horizontal> horizontal, double horizontalOffset,
                                 std::shared_ptr<Vertical> vertical, double verticalOffset) {
    auto grid = std::make_shared<Grid>();
    grid->horizontal = std::move(horizontal);
    grid->horizontalOffset = horizontalOffset;
    grid->vertical = std::move(vertical);
    grid->verticalOffset = verticalOffset;
    return grid;
}

std::shared_ptr<Grid> Grid::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto grid = std::make_shared<Grid>();
    grid->horizontal = keys.decodeIfPresent<std::shared_ptr<Horizontal>>(CodingKeys::horizontal);
    grid->horizontalOffset = keys.decodeIfPresent<double>(CodingKeys::horizontalOffset).value_or(0);
    grid->vertical = keys.decodeIfPresent<std::shared_ptr<Vertical>>(CodingKeys::vertical);
    grid->verticalOffset = keys.decodeIfPresent<double>(CodingKeys::verticalOffset).value_or(0);
    return grid;
}

void Grid::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::horizontal, horizontal);
    // Both offsets are written even when they are 0 or their axis is absent, so a document read
    // without them gains the two keys when it is written again.
    keys.encode(CodingKeys::horizontalOffset, horizontalOffset);
    keys.encodeIfPresent(CodingKeys::vertical, vertical);
    keys.encode(CodingKeys::verticalOffset, verticalOffset);
}

} // namespace ModelKit
