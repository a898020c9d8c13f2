#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <variant>

namespace platform {

// A value carried in an error's user-info map.
using ErrorInfoValue = std::variant<std::string, long long, double, bool>;

// Base of every failure the model and the tool raise as a value: an error domain, a code, a user-info map
// and a readable description.
class Error : public std::exception {
public:
    Error(std::string domain, long long code, std::string message, std::map<std::string, ErrorInfoValue> userInfo = {});

    const std::string& domain() const { return domain_; }
    long long code() const { return code_; }
    const std::string& message() const { return message_; }
    const std::map<std::string, ErrorInfoValue>& userInfo() const { return userInfo_; }

    // Readable text for log records.
    virtual std::string description() const;
    const char* what() const noexcept override;

protected:
    void setUserInfo(std::string key, ErrorInfoValue value) { userInfo_[std::move(key)] = std::move(value); }

private:
    std::string domain_;
    long long code_;
    std::string message_;
    std::map<std::string, ErrorInfoValue> userInfo_;
    mutable std::string whatText_;
};

// The user-info key under which file errors name the file concerned.
inline constexpr const char* filePathKey = "NSFilePath";

// A failed file operation; its user info names the path under "NSFilePath".
class FileError : public Error {
public:
    enum class Code : long long { noSuchFile = 4, readFailed = 256, writeFailed = 512, fileExists = 516, other = 1 };

    FileError(Code code, std::string message, const std::string& path);
    static constexpr const char* errorDomain = "NSCocoaErrorDomain";

    std::string path() const;
};

} // namespace platform
