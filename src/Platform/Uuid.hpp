#pragma once

#include <string>

namespace platform {

// A new random UUID in upper-case 8-4-4-4-12 text form.
std::string makeUuidString();

} // namespace platform
