#pragma once

#include <string_view>

namespace QuarvelKit {

// Equality of UTF-8 texts as the platform's strings compare: canonically equivalent texts are equal (a precomposed
// "é" equals "e" with a combining accent); letter case counts.
bool isCanonicallyEqual(std::string_view first, std::string_view second);

} // namespace QuarvelKit
