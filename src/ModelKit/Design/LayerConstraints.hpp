/*
 * Holds resize constraints as two independent axis records plus an optional identifier of the
 * layer they relate to, and declares their JSON form. A caller gets an object from make or decode,
 * may change its public fields, and writes it with encode. Objects are handed out by shared
 * pointer, so a change made through one holder is seen by the others.
 */
#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace ModelKit {

// How a layer follows when the layer it is laid out against changes size. Known as Layer::Constraints.
class LayerConstraints {
public:
    enum class SizingMode { fixed, stretch, hugContents };

    // One axis: left or top is the minimum edge, right or bottom the maximum.
    struct Constraint {
        struct CodingKeys {
            static constexpr std::string_view pinnedToMinEdge = "min";
            static constexpr std::string_view pinnedToMaxEdge = "max";
            static constexpr std::string_view sizingMode = "sizingMode";
        };

        // Unset is a third state beside true and false, so code that tests a flag has to decide
        // what a missing one means.
        std::optional<bool> pinnedToMinEdge;
        std::optional<bool> pinnedToMaxEdge;
        std::optional<SizingMode> sizingMode;

        static Constraint decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;
    };

    struct CodingKeys {
        static constexpr std::string_view horizontal = "horizontal";
        static constexpr std::string_view vertical = "vertical";
        static constexpr std::string_view relatedLayerSourceIdentifier = "relativeTo";
    };

    Constraint horizontal;
    Constraint vertical;
    // Names the other layer by source identifier and holds no pointer, so it keeps nothing alive
    // and has to be looked up to reach the layer.
    std::optional<Identifier> relatedLayerSourceIdentifier;

    static std::shared_ptr<LayerConstraints> make(Constraint horizontal, Constraint vertical,
                                                  std::optional<Identifier> relatedLayerSourceIdentifier);
    static std::shared_ptr<LayerConstraints> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit

// The JSON text is fixed here, apart from the enumerator names: hugContents is coded as
// "hug-contents". A new mode needs its own row.
template <>
inline constexpr auto platform::json::rawValues<ModelKit::LayerConstraints::SizingMode> =
    platform::json::stringRawValues<ModelKit::LayerConstraints::SizingMode>({
        {ModelKit::LayerConstraints::SizingMode::fixed, "fixed"},
        {ModelKit::LayerConstraints::SizingMode::stretch, "stretch"},
        {ModelKit::LayerConstraints::SizingMode::hugContents, "hug-contents"},
    });
