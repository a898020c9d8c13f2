#pragma once

#include <string>
#include <string_view>

namespace QuarvelKit {

// One text for every class of canonically equivalent texts (their canonical decomposition), so that texts which the
// platform's strings find equal can key one entry of a hash map.
std::string canonicalText(std::string_view text);

} // namespace QuarvelKit
