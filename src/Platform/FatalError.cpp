/*
 * Prints and aborts; the precision in %.*s bounds a message that lacks a closing NUL.
 */
#include "Platform/FatalError.hpp"

#include <cstdio>
#include <cstdlib>

namespace platform {

void fatalError(std::string_view message) {
    std::fprintf(stderr, "Fatal error: %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

} // namespace platform
