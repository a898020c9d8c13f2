/*
 * Turns the three plugin failures into text through two visitors over the same variant. One gives
 * the short reason, which also serves as the base class's message; the other gives a fuller form
 * with the URL, output or detail. Since std::visit needs an overload for every alternative, a new
 * failure does not compile until both visitors handle it.
 */
#include "QuarvelTool/Controllers/PluginError.hpp"

namespace quarveltool {

namespace {

struct Reason {
    std::string operator()(const PluginError::LocatingOutputFile&) const { return "Locating output file failed."; }
    std::string operator()(const PluginError::HavingFatal& failure) const { return failure.message; }
    std::string operator()(const PluginError::HavingError& failure) const { return failure.message; }
};

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

struct Description {
    std::string operator()(const PluginError::LocatingOutputFile& failure) const {
        // Keeps missing output apart from empty output: the first prints nil, the second
        // Optional("").
        auto output = failure.standartOutput ? "Optional(" + quoted(*failure.standartOutput) + ")" : "nil";
        return "locatingOutputFile(url: " + failure.url.absoluteString() + ", standartOutput: " + output + ")";
    }
    std::string operator()(const PluginError::HavingFatal& failure) const {
        return "havingFatal(message: " + quoted(failure.message) + ", detail: " + quoted(failure.detail) + ")";
    }
    std::string operator()(const PluginError::HavingError& failure) const {
        return "havingError(message: " + quoted(failure.message) + ", detail: " + quoted(failure.detail) + ")";
    }
};

} // namespace

// The error code is the alternative's position in Case: 0 for LocatingOutputFile, 1 for
// HavingFatal, 2 for HavingError, so reordering the variant changes the codes. The base is
// initialised before the member, so the failure is read before it is moved.
PluginError::PluginError(Case failure)
    : platform::Error(errorDomain, static_cast<long long>(failure.index()), std::visit(Reason{}, failure)),
      failure_(std::move(failure)) {}

std::string PluginError::reason() const {
    return std::visit(Reason{}, failure_);
}

std::string PluginError::description() const {
    return std::visit(Description{}, failure_);
}

} // namespace quarveltool
