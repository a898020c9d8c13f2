#pragma once

#include "Platform/Json/Coding.hpp"

#include <cstdint>
#include <string_view>

namespace QuarvelKit {

// The column and row grid that Sketch stores under "layout" on an artboard, a symbol master or a group. Every key
// is required; the layers that hold a grid which fails to decode keep their kind without a grid.
struct Layout {
    bool isEnabled = false;
    bool drawsColumns = false;
    std::int64_t columnCount = 0;
    double columnWidth = 0;
    double gutterWidth = 0;
    bool hasOutsideGutters = false;
    double width = 0;
    bool drawsRows = false;
    double gutterHeight = 0;
    double rowHeightFactor = 0;
    double horizontalOffset = 0;

    struct CodingKeys {
        static constexpr std::string_view isEnabled = "isEnabled", drawsColumns = "drawVertical",
                                          columnCount = "numberOfColumns", columnWidth = "columnWidth",
                                          gutterWidth = "gutterWidth", hasOutsideGutters = "guttersOutside",
                                          width = "totalWidth", drawsRows = "drawHorizontal",
                                          gutterHeight = "gutterHeight", rowHeightFactor = "rowHeightMultiplication",
                                          horizontalOffset = "horizontalOffset";
    };

    static Layout decode(const platform::json::Decoder& decoder);
    bool operator==(const Layout&) const = default;
};

} // namespace QuarvelKit
