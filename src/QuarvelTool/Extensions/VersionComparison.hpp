#pragma once

#include <compare>
#include <string_view>

namespace quarveltool {

// Splits a version from its pre-release suffix: "1.0.0-beta".
inline constexpr char semanticVersionSeparator = '-';

// Compares two texts as the platform's numeric string comparison does: runs of decimal digits by their value, other
// characters by their codes, and a proper prefix first. A version is below a threshold when it orders before it.
std::weak_ordering compareNumerically(std::string_view text, std::string_view other);

// Compares release versions: the parts before the first "-" numerically, then a version without a suffix after the
// same version with one, then the suffixes numerically. Pieces after the second are never compared, and a text
// with no piece at all counts as "0".
std::weak_ordering compareSemantically(std::string_view text, std::string_view other);

} // namespace quarveltool
