#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// The process has no file descriptor left for a file, a folder's listing, a pipe or a child process (EMFILE), or the
// system has none left (ENFILE). Like a shortage of memory, it is no fault of the document, of a path or of a program,
// and is told apart from those wherever it surfaces: it derives from no platform::Error, so that no handler of file or
// process failures takes it for one.
class OpenFileShortage : public std::exception {
public:
    // What failed for want of a descriptor, with the system's reason.
    explicit OpenFileShortage(std::string description);
    const char* what() const noexcept override;

    static bool isShortage(int errorNumber);
    static bool isShortage(const std::error_code& error);
    // Throws an OpenFileShortage describing what failed when the error is such a shortage, and returns otherwise.
    static void throwIfShortage(int errorNumber, std::string_view whatFailed);
    static void throwIfShortage(const std::error_code& error, std::string_view whatFailed);

private:
    std::string description_;
};

} // namespace platform
