/*
 * Builds the errors that JSON decoding and encoding fail with, and their one-line text. A decoding
 * error keeps its path in a state its copies share: either finished components, or a finder that
 * the first codingPath() call runs. Its description() asks for the path too, so printing an error
 * can set off that search. An encoding error holds its finished path from the start.
 */
#include "Platform/Json/Errors.hpp"

#include <mutex>

namespace platform::json {

namespace {
// The platform's codes: 4865 for a value that could not be read, 4864 for corrupted data, 4866 for encoding.
long long decodingCode(DecodingError::Kind kind) { return kind == DecodingError::Kind::dataCorrupted ? 4864 : 4865; }

// With an empty path the " at " part is dropped: "keyNotFound: no such key".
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

struct DecodingError::CodingPath {
    std::once_flag found;
    CodingPathFinder find;
    std::vector<std::string> components;
};

DecodingError::DecodingError(Kind kind, std::string debugDescription)
    : Error(errorDomain, decodingCode(kind), std::move(debugDescription)), kind_(kind),
      codingPath_(std::make_shared<CodingPath>()) {}

DecodingError::DecodingError(Kind kind, std::vector<std::string> codingPath, std::string debugDescription)
    : DecodingError(kind, std::move(debugDescription)) {
    // The finder stays empty, so codingPath() returns these components as given.
    codingPath_->components = std::move(codingPath);
}

DecodingError DecodingError::withCodingPathFinder(Kind kind, CodingPathFinder findCodingPath,
                                                  std::string debugDescription) {
    DecodingError error(kind, std::move(debugDescription));
    // Set before any caller holds the error: once codingPath() has run, a finder would be ignored.
    error.codingPath_->find = std::move(findCodingPath);
    return error;
}

// Threads holding copies wait here for one search. If the finder throws, the flag stays unset and
// the finder is kept, so the next call searches again.
const std::vector<std::string>& DecodingError::codingPath() const {
    std::call_once(codingPath_->found, [this] {
        if (codingPath_->find) {
            codingPath_->components = codingPath_->find();
            // What the finder held (a parsed document, for one) is no longer needed.
            codingPath_->find = nullptr;
        }
    });
    return codingPath_->components;
}

std::string DecodingError::description() const { return describe(kindName(kind_), codingPath(), message()); }

EncodingError::EncodingError(std::vector<std::string> codingPath, std::string debugDescription)
    : Error(errorDomain, 4866, std::move(debugDescription)), codingPath_(std::move(codingPath)) {}

std::string EncodingError::description() const { return describe("invalidValue", codingPath_, message()); }

} // namespace platform::json
