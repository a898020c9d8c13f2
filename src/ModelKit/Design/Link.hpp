/*
 * Ties a rectangle on a screen to the place it leads to, and declares the JSON keys for both.
 * Apart from the frame, each part may be absent.
 */
#pragma once

#include "ModelKit/Design/Destination.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace ModelKit {

// A prototype hotspot on a screen.
class Link {
public:
    struct CodingKeys {
        static constexpr std::string_view sourceIdentifier = "sourceId";
        static constexpr std::string_view layerSourceIdentifier = "layerSourceId";
        static constexpr std::string_view frame = "rect";
        static constexpr std::string_view destination = "destination";
    };

    std::optional<Identifier> sourceIdentifier;
    // Refers to a layer by its source identifier, not by pointer, so a link does not keep that
    // layer alive.
    std::optional<Identifier> layerSourceIdentifier;
    platform::Rect frame;
    // Owned jointly with whoever else holds it; null for a link that leads nowhere.
    std::shared_ptr<Destination> destination;

    static std::shared_ptr<Link> make(std::optional<Identifier> sourceIdentifier,
                                      std::optional<Identifier> layerSourceIdentifier, platform::Rect frame,
                                      std::shared_ptr<Destination> destination);
    static std::shared_ptr<Link> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit
