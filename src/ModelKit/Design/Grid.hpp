/*
 * Declares the layout guide as a grid that shares ownership of up to two axis objects, one for
 * rows and one for columns. Values or a decoder go in through the static factories, and encode
 * writes the result under the keys declared beside each class. The grid refers back to its
 * snapshot weakly, so the two do not keep each other alive.
 */
#pragma once

#include "Platform/Json/Coding.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace ModelKit {

// A forward declaration is enough, as std::weak_ptr can name a type that is still incomplete, and
// it spares this header an include.
class Snapshot;

// The column and row guide over a screen or component; either axis may be missing.
class Grid {
public:
    // The rows.
    class Horizontal {
    public:
        struct CodingKeys {
            static constexpr std::string_view rowHeight = "rowHeight";
            static constexpr std::string_view gutterHeight = "gutterHeight";
            // The JSON name differs from the member name, as do those of the column count and the
            // outside gutters below.
            static constexpr std::string_view rowCount = "numberOfRows";
        };

        double rowHeight = 0;
        double gutterHeight = 0;
        // Empty means that no count was given, whereas the column count below is a plain number
        // that starts at 0.
        std::optional<std::int64_t> rowCount;

        static std::shared_ptr<Horizontal> make(double rowHeight, double gutterHeight,
                                                std::optional<std::int64_t> rowCount);
        static std::shared_ptr<Horizontal> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;
    };

    // The columns.
    class Vertical {
    public:
        struct CodingKeys {
            static constexpr std::string_view columnWidth = "columnWidth";
            static constexpr std::string_view columnCount = "numberOfCols";
            static constexpr std::string_view gutterWidth = "gutterWidth";
            static constexpr std::string_view hasOutsideGutters = "guttersOnOutside";
        };

        double columnWidth = 0;
        std::int64_t columnCount = 0;
        double gutterWidth = 0;
        bool hasOutsideGutters = false;

        static std::shared_ptr<Vertical> make(double columnWidth, std::int64_t columnCount, double gutterWidth,
                                              bool hasOutsideGutters);
        static std::shared_ptr<Vertical> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;
    };

    struct CodingKeys {
        static constexpr std::string_view horizontal = "horizontal";
        static constexpr std::string_view horizontalOffset = "horizontalOffset";
        static constexpr std::string_view vertical = "vertical";
        static constexpr std::string_view verticalOffset = "verticalOffset";
    };

    std::shared_ptr<Horizontal> horizontal;
    // Held beside the axis rather than in it, so an offset can be set while its axis is missing.
    double horizontalOffset = 0;
    std::shared_ptr<Vertical> vertical;
    double verticalOffset = 0;
    // Set by the snapshot that holds the grid, never by the grid itself.
    std::weak_ptr<Snapshot> snapshot;

    static std::shared_ptr<Grid> make(std::shared_ptr<Horizontal> horizontal, double horizontalOffset,
                                      std::shared_ptr<Vertical> vertical, double verticalOffset);
    // Missing offsets read as 0.
    static std::shared_ptr<Grid> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit
