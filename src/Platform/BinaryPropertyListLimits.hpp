#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// Bounds on the tree that a binary property list unfolds into. A binary property list stores each value once and
// lets containers refer to it by index, so a few bytes can describe a tree of unbounded depth or size, or a
// reference loop; the property-list parser unfolds that tree recursively. Checking the bounds first keeps
// untrusted input from exhausting the stack or the memory.
struct BinaryPropertyListLimits {
    std::size_t maximumDepth = 0;
    // Every value counts once for each container that refers to it.
    std::size_t maximumNodeCount = 0;

    // False for bytes whose container structure is malformed (bad trailer, offsets or references), cyclic, or
    // larger than the bounds. Only the structure is checked; the values themselves are left to the parser.
    bool admits(std::span<const std::uint8_t> bytes) const;
};

} // namespace platform
