#pragma once

#include <string_view>

namespace platform {

// Ends the process for a broken internal invariant, one that no input can cause: prints the message to standard
// error and aborts.
[[noreturn]] void fatalError(std::string_view message);

} // namespace platform
