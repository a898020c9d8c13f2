/*
 * Writes a text and a newline to standard output and flushes them, throwing a platform::Error with
 * the errno value when one of these steps fails.
 */
#include "QuarvelTool/Extensions/Util.hpp"

#include "QuarvelTool/Constant.hpp"

#include "Platform/Error.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quarveltool {

void Util::printLine(std::string_view text) {
    // The flush makes a failure of buffered output show up here, not after the caller has gone on.
    bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fputc('\n', stdout) != EOF &&
                   std::fflush(stdout) == 0;
    if (!written) {
        // errno is copied first, since building the strings below may change it.
        int error = errno;
        throw platform::Error(std::string(Constant::toolIdentifier), error,
                              std::string("Writing to standard output failed: ") + std::strerror(error));
    }
}

} // namespace quarveltool
