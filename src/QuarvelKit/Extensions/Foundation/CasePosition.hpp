#pragma once

#include <type_traits>

namespace QuarvelKit {

// The Sketch model and the design model list the cases they share (blend modes, border positions, joins, caps,
// gradient kinds, vertical alignments, text transforms) in the same order, so a case maps to the case at the same
// position of the other enumeration.
template <class Target, class Source> constexpr Target caseAtSamePosition(Source value) {
    static_assert(std::is_enum_v<Target> && std::is_enum_v<Source>);
    return static_cast<Target>(static_cast<std::underlying_type_t<Source>>(value));
}

} // namespace QuarvelKit
