#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quarveltool {

// How much of something that grows with a document the tool takes on: the larger of an amount allowed whatever the
// document holds and a multiple of the document's own size. Both are set far beyond what any real document needs, so
// that only what no real document does is refused, whatever multiplies it.
struct GenerousBound {
    // Allowed whatever the document holds.
    std::uint64_t amount = 0;
    // Allowed per unit of the document's size beyond that.
    std::uint64_t ratio = 0;

    // What a document of this size may make; a multiple beyond the range of the type allows everything.
    constexpr std::uint64_t allowedFor(std::uint64_t documentSize) const {
        constexpr auto most = std::numeric_limits<std::uint64_t>::max();
        auto multiple = ratio != 0 && documentSize > most / ratio ? most : documentSize * ratio;
        return std::max(amount, multiple);
    }
};

} // namespace quarveltool
