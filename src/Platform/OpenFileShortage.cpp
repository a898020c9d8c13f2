/*
 * Recognises the two descriptor shortages, whether the error comes as an errno value or as a
 * std::error_code, and turns them into an exception that carries its finished message, so that
 * what() has nothing to build.
 */
#include "Platform/OpenFileShortage.hpp"

#include <cerrno>
#include <cstring>

namespace platform {

OpenFileShortage::OpenFileShortage(std::string description) : description_(std::move(description)) {}

const char* OpenFileShortage::what() const noexcept {
    return description_.c_str();
}

bool OpenFileShortage::isShortage(int errorNumber) {
    return errorNumber == EMFILE || errorNumber == ENFILE;
}

// Compared with the portable conditions, a code matches through its category's mapping, not by its
// raw number alone.
bool OpenFileShortage::isShortage(const std::error_code& error) {
    return error == std::errc::too_many_files_open || error == std::errc::too_many_files_open_in_system;
}

void OpenFileShortage::throwIfShortage(int errorNumber, std::string_view whatFailed) {
    if (isShortage(errorNumber)) {
        throw OpenFileShortage(std::string(whatFailed) + " failed: " + std::strerror(errorNumber));
    }
}

void OpenFileShortage::throwIfShortage(const std::error_code& error, std::string_view whatFailed) {
    if (isShortage(error)) {
        throw OpenFileShortage(std::string(whatFailed) + " failed: " + error.message());
    }
}

} // namespace platform
