#pragma once

#include "Platform/Error.hpp"
#include "Platform/Json/CodingPath.hpp"

#include <string>
#include <vector>

namespace platform::json {

// A value that could not be decoded: the kind of failure, where it happened and what went wrong.
class DecodingError : public Error {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    DecodingError(Kind kind, std::vector<std::string> codingPath, std::string debugDescription);

    static constexpr const char* errorDomain = "NSCocoaErrorDomain";

    Kind kind() const { return kind_; }
    const std::vector<std::string>& codingPath() const { return codingPath_; }
    const std::string& debugDescription() const { return message(); }
    std::string description() const override;

private:
    Kind kind_;
    std::vector<std::string> codingPath_;
};

std::string_view kindName(DecodingError::Kind kind);

// A value that could not be encoded (a non-finite number, text that is not UTF-8).
class EncodingError : public Error {
public:
    EncodingError(std::vector<std::string> codingPath, std::string debugDescription);

    static constexpr const char* errorDomain = "NSCocoaErrorDomain";

    const std::vector<std::string>& codingPath() const { return codingPath_; }
    std::string description() const override;

private:
    std::vector<std::string> codingPath_;
};

} // namespace platform::json
