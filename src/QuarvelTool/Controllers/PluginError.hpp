#pragma once

#include "Platform/Error.hpp"
#include "Platform/Url.hpp"

#include <optional>
#include <string>
#include <variant>

namespace quarveltool {

// The failures of the Tindrel plugin's detach action.
class PluginError : public platform::Error {
public:
    // The plugin wrote no document where it was asked to; what it printed, if anything, is kept.
    struct LocatingOutputFile {
        platform::Url url;
        std::optional<std::string> standartOutput;
    };
    // The plugin reported a fatal record.
    struct HavingFatal {
        std::string message;
        std::string detail;
    };
    // The plugin reported an error record.
    struct HavingError {
        std::string message;
        std::string detail;
    };
    using Case = std::variant<LocatingOutputFile, HavingFatal, HavingError>;

    static constexpr const char* errorDomain = "quarveltool.TindrelSketchPluginController.PluginError";

    explicit PluginError(Case failure);

    const Case& failure() const { return failure_; }
    // The text shown to the user.
    std::string reason() const;
    std::string description() const override;

private:
    Case failure_;
};

} // namespace quarveltool
