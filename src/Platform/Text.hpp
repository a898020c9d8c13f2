#pragma once

#include <string>
#include <string_view>

namespace platform::text {

// The whole UTF-8 text in lower case by the full Unicode case mapping, independent of any locale.
std::string lowercased(std::string_view text);

} // namespace platform::text
