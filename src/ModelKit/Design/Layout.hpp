/*
 * Describes how a container arranges its children, as plain data with a JSON form, and fixes the
 * text of its enums. Fields gathers the values for make, while decode fills the same members from
 * JSON; either way the result is a shared object that stays mutable and that encode can write. A
 * new member has to be added to Layout, Fields, make, decode and encode together, since each lists
 * the members by hand.
 */
#pragma once

#include "ModelKit/Design/VariableReference.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ModelKit {

// The flex layout that a container layer applies to its children.
class Layout {
public:
    enum class Direction { row, column };
    // Used in two places: for the items of this layout, and by Layer for the alignment of a single
    // layer, so a change here also reaches Layer's JSON.
    enum class Alignment { center, max, min, stretch, inherit };
    enum class Distribution { center, max, min, spaceBetween };

    // Space between a container's edges and its children. "horizontal" and "vertical" are read only, as the
    // fall-backs of the sides that lack their own key; they are never written.
    struct Padding {
        struct CodingKeys {
            static constexpr std::string_view top = "top";
            static constexpr std::string_view right = "right";
            static constexpr std::string_view bottom = "bottom";
            static constexpr std::string_view left = "left";
            static constexpr std::string_view horizontal = "horizontal";
            static constexpr std::string_view vertical = "vertical";
        };

        // An unset side differs from 0 and is skipped when written. After decoding, an axis value
        // has already been copied into the sides that lacked their own, so nothing records that it
        // was used.
        std::optional<double> top;
        std::optional<double> right;
        std::optional<double> bottom;
        std::optional<double> left;

        static Padding decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;
    };

    struct CodingKeys {
        static constexpr std::string_view direction = "direction";
        static constexpr std::string_view padding = "padding";
        static constexpr std::string_view gap = "gap";
        static constexpr std::string_view itemAlignment = "itemAlignment";
        static constexpr std::string_view distribution = "distribution";
        static constexpr std::string_view variableReferences = "variableReferences";
    };

    std::optional<Direction> direction;
    Padding padding;
    double gap = 0;
    std::optional<Alignment> itemAlignment;
    std::optional<Distribution> distribution;
    // The outer optional keeps a list that was never given apart from an empty one.
    std::optional<std::vector<std::shared_ptr<VariableReference>>> variableReferences;

    // Every member has a default, so a caller can name just those it wants to set; gap starts at
    // 0, as in Layout itself.
    struct Fields {
        std::optional<Direction> direction{};
        Padding padding{};
        double gap{};
        std::optional<Alignment> itemAlignment{};
        std::optional<Distribution> distribution{};
        std::optional<std::vector<std::shared_ptr<VariableReference>>> variableReferences{};
    };

    static std::shared_ptr<Layout> make(Fields fields);
    static std::shared_ptr<Layout> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Layout::Direction> =
    platform::json::stringRawValues<ModelKit::Layout::Direction>({
        {ModelKit::Layout::Direction::row, "row"},
        {ModelKit::Layout::Direction::column, "column"},
    });

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Layout::Alignment> =
    platform::json::stringRawValues<ModelKit::Layout::Alignment>({
        {ModelKit::Layout::Alignment::center, "center"},
        {ModelKit::Layout::Alignment::max, "max"},
        {ModelKit::Layout::Alignment::min, "min"},
        {ModelKit::Layout::Alignment::stretch, "stretch"},
        {ModelKit::Layout::Alignment::inherit, "inherit"},
    });

// spaceBetween is coded with a hyphen, so the text can't be derived from the enumerator name.
template <>
inline constexpr auto platform::json::rawValues<ModelKit::Layout::Distribution> =
    platform::json::stringRawValues<ModelKit::Layout::Distribution>({
        {ModelKit::Layout::Distribution::center, "center"},
        {ModelKit::Layout::Distribution::max, "max"},
        {ModelKit::Layout::Distribution::min, "min"},
        {ModelKit::Layout::Distribution::spaceBetween, "space-between"},
    });
