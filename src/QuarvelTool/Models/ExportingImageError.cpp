/*
 * Builds the export failure on platform::Error with one domain and one code for both kinds, so
 * kind_ is what tells them apart.
 */
#include "QuarvelTool/Models/ExportingImageError.hpp"

namespace quarveltool {

ExportingImageError::ExportingImageError(std::string description, Kind kind)
    : platform::Error(errorDomain, 1, std::move(description)), kind_(kind) {}

std::string ExportingImageError::description() const {
    // Anything but tooLarge reads as unusual, so a new kind needs its own name here.
    std::string kindName = kind_ == Kind::tooLarge ? "tooLarge" : "unusual";
    return "ExportingImageError(description: \"" + message() + "\", kind: " + kindName + ")";
}

} // namespace quarveltool
