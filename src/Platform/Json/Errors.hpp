#pragma once

#include "Platform/Error.hpp"
#include "Platform/Json/CodingPath.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::json {

// A value that could not be decoded: the kind of failure, where it happened and what went wrong.
class DecodingError : public Error {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };
    // Finds the coding path when it is first asked for. Lenient reads throw and drop many errors whose path
    // nobody reads, and finding one walks the document from its root.
    using CodingPathFinder = std::function<std::vector<std::string>()>;

    DecodingError(Kind kind, std::vector<std::string> codingPath, std::string debugDescription);
    static DecodingError withCodingPathFinder(Kind kind, CodingPathFinder findCodingPath, std::string debugDescription);

    static constexpr const char* errorDomain = "NSCocoaErrorDomain";

    Kind kind() const { return kind_; }
    const std::vector<std::string>& codingPath() const;
    const std::string& debugDescription() const { return message(); }
    std::string description() const override;

private:
    struct CodingPath;

    DecodingError(Kind kind, std::string debugDescription);

    Kind kind_;
    // Shared by the copies of one error, so that the path is found at most once.
    std::shared_ptr<CodingPath> codingPath_;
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
