/*
 * Builds a design grid from the rows and columns that a Sketch layout draws, leaving the undrawn
 * side null.
 */
#include "QuarvelKit/Extensions/ModelKit/GridFromSketch.hpp"

#include <optional>

namespace QuarvelKit {

namespace {

std::shared_ptr<ModelKit::Grid::Vertical> columns(const Layout& layout) {
    if (!layout.drawsColumns) {
        return nullptr;
    }
    return ModelKit::Grid::Vertical::make(layout.columnWidth, layout.columnCount, layout.gutterWidth,
                                          layout.hasOutsideGutters);
}

// Sketch measures a row in gutters: its height is the gutter height times the row height factor.
std::shared_ptr<ModelKit::Grid::Horizontal> rows(const Layout& layout) {
    // With a gutter height of 10 and a factor of 3, rows are 30 high and 10 apart.
    if (!layout.drawsRows) {
        return nullptr;
    }
    return ModelKit::Grid::Horizontal::make(layout.gutterHeight * layout.rowHeightFactor, layout.gutterHeight,
                                            std::nullopt);
}

} // namespace

std::shared_ptr<ModelKit::Grid> makeGrid(const Layout& layout, double horizontalOffset, QuarvelOptions) {
    if (!layout.drawsRows && !layout.drawsColumns) {
        return nullptr;
    }
    // The two offsets add up: 20 in the layout and -5 from the caller give 15. One of the two
    // sides may be null here, but not both.
    return ModelKit::Grid::make(rows(layout), layout.horizontalOffset + horizontalOffset, columns(layout), 0);
}

} // namespace QuarvelKit
