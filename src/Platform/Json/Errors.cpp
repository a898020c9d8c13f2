#include "Platform/Json/Errors.hpp"

namespace platform::json {

namespace {
// The platform's codes: 4865 for a value that could not be read, 4864 for corrupted data, 4866 for encoding.
long long decodingCode(DecodingError::Kind kind) { return kind == DecodingError::Kind::dataCorrupted ? 4864 : 4865; }

std::string describe(std::string_view kind, const std::vector<std::string>& codingPath, const std::string& message) {
    std::string text(kind);
    if (!codingPath.empty()) {
        text += " at " + codingPathText(codingPath);
    }
    return text + ": " + message;
}
} // namespace

std::string_view kindName(DecodingError::Kind kind) {
    switch (kind) {
    case DecodingError::Kind::typeMismatch:
        return "typeMismatch";
    case DecodingError::Kind::valueNotFound:
        return "valueNotFound";
    case DecodingError::Kind::keyNotFound:
        return "keyNotFound";
    case DecodingError::Kind::dataCorrupted:
        return "dataCorrupted";
    }
    return "dataCorrupted";
}

DecodingError::DecodingError(Kind kind, std::vector<std::string> codingPath, std::string debugDescription)
    : Error(errorDomain, decodingCode(kind), std::move(debugDescription)), kind_(kind),
      codingPath_(std::move(codingPath)) {}

std::string DecodingError::description() const { return describe(kindName(kind_), codingPath_, message()); }

EncodingError::EncodingError(std::vector<std::string> codingPath, std::string debugDescription)
    : Error(errorDomain, 4866, std::move(debugDescription)), codingPath_(std::move(codingPath)) {}

std::string EncodingError::description() const { return describe("invalidValue", codingPath_, message()); }

} // namespace platform::json
