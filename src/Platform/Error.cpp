/*
 * Builds the error values and their texts. FileError keeps its path only in the user-info map,
 * from which path() reads it back.
 */
#include "Platform/Error.hpp"

namespace platform {

Error::Error(std::string domain, long long code, std::string message, std::map<std::string, ErrorInfoValue> userInfo)
    : domain_(std::move(domain)), code_(code), message_(std::move(message)), userInfo_(std::move(userInfo)) {}

std::string Error::description() const { return message_; }

const char* Error::what() const noexcept {
    try {
        // Kept in a member so that the returned pointer outlives this call; the next call
        // overwrites it.
        whatText_ = description();
    } catch (...) {
        // Building the text may throw, which noexcept would turn into termination.
        return message_.c_str();
    }
    return whatText_.c_str();
}

FileError::FileError(Code code, std::string message, const std::string& path)
    : Error(errorDomain, static_cast<long long>(code), std::move(message), {{filePathKey, path}}) {}

std::string FileError::path() const {
    auto found = userInfo().find(filePathKey);
    if (found == userInfo().end()) {
        return {};
    }
    if (auto text = std::get_if<std::string>(&found->second)) {
        return *text;
    }
    return {};
}

} // namespace platform
