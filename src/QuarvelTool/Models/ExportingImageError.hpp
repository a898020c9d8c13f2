#pragma once

#include "Platform/Error.hpp"

#include <string>

namespace quarveltool {

// The export command's own failure. Its message, the text shown to the user, is message().
class ExportingImageError : public platform::Error {
public:
    enum class Kind { unusual, tooLarge };

    static constexpr const char* errorDomain = "quarveltool.Export.ExportingImageError";

    ExportingImageError(std::string description, Kind kind);

    Kind kind() const { return kind_; }
    // The record's own form: ExportingImageError(description: "…", kind: …).
    std::string description() const override;

private:
    Kind kind_;
};

} // namespace quarveltool
