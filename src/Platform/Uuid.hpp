#pragma once

#include <string>
#include <string_view>

namespace platform {

// A new random UUID in upper-case 8-4-4-4-12 text form.
std::string makeUuidString();

// Whether the text is a UUID in 8-4-4-4-12 text form, in either case.
bool isUuidString(std::string_view text);

} // namespace platform
