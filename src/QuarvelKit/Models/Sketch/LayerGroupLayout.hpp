/*
 * Holds a group's layout as one of two alternatives, flex with its settings or freeform with none,
 * and ties the flex enumerations to the integers stored in the document. Decoding picks the
 * alternative, and readers ask flex() for the settings and take null to mean freeform. The tables
 * at the end are what turns a stored integer into an enumerator.
 */
#pragma once

#include "Platform/Json/Coding.hpp"

#include <string_view>
#include <variant>

namespace QuarvelKit {

// How a group arranges its children, known as Layer::GroupLayout: freely, or as a flex layout along one direction.
struct LayerGroupLayout {
    enum class FlexDirection { horizontal, vertical };
    enum class JustifyContent { start, center, end, spaceBetween, spaceEvenly, spaceAround };
    enum class AlignItems { start, center, end };

    struct Flex {
        FlexDirection direction = FlexDirection::horizontal;
        JustifyContent justifyContent = JustifyContent::start;
        AlignItems alignItems = AlignItems::start;
        double gap = 0;
        bool operator==(const Flex&) const = default;
    };
    struct Freeform {
        bool operator==(const Freeform&) const = default;
    };

    // Flex comes first, so a default-constructed layout is a horizontal flex layout with no gap,
    // not a freeform one.
    std::variant<Flex, Freeform> value;

    // The pointer leads into this object: it ends with the object or when another alternative is
    // assigned.
    const Flex* flex() const { return std::get_if<Flex>(&value); }

    struct CodingKeys {
        static constexpr std::string_view layoutClass = "_class", direction = "flexDirection",
                                          justifyContent = "justifyContent", alignItems = "alignItems",
                                          gap = "allGuttersGap";
    };

    static LayerGroupLayout decode(const platform::json::Decoder& decoder);
    bool operator==(const LayerGroupLayout&) const = default;
};

} // namespace QuarvelKit

// The numbers are spelled out, so reordering the enumerators leaves the stored format alone. The
// table stays in the header, since the specialization must be declared before its first use.
template <>
inline constexpr auto platform::json::rawValues<QuarvelKit::LayerGroupLayout::FlexDirection> =
    platform::json::integerRawValues<QuarvelKit::LayerGroupLayout::FlexDirection>({
        {QuarvelKit::LayerGroupLayout::FlexDirection::horizontal, 0},
        {QuarvelKit::LayerGroupLayout::FlexDirection::vertical, 1},
    });

// A new enumerator needs a row here too: decoding goes by these rows, and an integer without one
// fails the layout.
template <>
inline constexpr auto platform::json::rawValues<QuarvelKit::LayerGroupLayout::JustifyContent> =
    platform::json::integerRawValues<QuarvelKit::LayerGroupLayout::JustifyContent>({
        {QuarvelKit::LayerGroupLayout::JustifyContent::start, 0},
        {QuarvelKit::LayerGroupLayout::JustifyContent::center, 1},
        {QuarvelKit::LayerGroupLayout::JustifyContent::end, 2},
        {QuarvelKit::LayerGroupLayout::JustifyContent::spaceBetween, 3},
        {QuarvelKit::LayerGroupLayout::JustifyContent::spaceEvenly, 4},
        {QuarvelKit::LayerGroupLayout::JustifyContent::spaceAround, 5},
    });

// Not interchangeable with the table above: 3 is spaceBetween there but has no row here, so it
// fails.
template <>
inline constexpr auto platform::json::rawValues<QuarvelKit::LayerGroupLayout::AlignItems> =
    platform::json::integerRawValues<QuarvelKit::LayerGroupLayout::AlignItems>({
        {QuarvelKit::LayerGroupLayout::AlignItems::start, 0},
        {QuarvelKit::LayerGroupLayout::AlignItems::center, 1},
        {QuarvelKit::LayerGroupLayout::AlignItems::end, 2},
    });
