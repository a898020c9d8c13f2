#pragma once

#include <cstdint>

namespace QuarvelKit {

// How a layer follows its parent's resizing, as Sketch stores it in "resizingConstraint". A set edge bit frees
// that edge and a clear one pins the layer to it; a set size bit lets that size stretch and a clear one fixes it.
// Every bit of the stored integer is kept, also those that mean nothing here.
struct ResizeConstraint {
    static constexpr std::int64_t rightEdgeFree = 1;
    static constexpr std::int64_t widthStretches = 2;
    static constexpr std::int64_t leftEdgeFree = 4;
    static constexpr std::int64_t bottomEdgeFree = 8;
    static constexpr std::int64_t heightStretches = 16;
    static constexpr std::int64_t topEdgeFree = 32;

    std::int64_t rawValue = 0;

    bool contains(std::int64_t bits) const { return (rawValue & bits) == bits; }
    bool operator==(const ResizeConstraint&) const = default;
};

} // namespace QuarvelKit
