#pragma once

#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace ModelKit {

// A container's settings for rem units: the root font size one rem stands for and where rem units are used.
// The settings are data only; nothing converts to or from rem.
class REMPreferences {
public:
    enum class Status { disabled, enabled, linked };

    struct CodingKeys {
        static constexpr std::string_view fontSize = "remRootFontSize";
        // The extension's name for the root font size; written, never read.
        static constexpr std::string_view fontSizeForExtension = "rootFontSize";
        static constexpr std::string_view status = "status";
        static constexpr std::string_view shouldUseForFontSizes = "useForFontSizes";
        static constexpr std::string_view shouldUseForMeasurements = "useForMeasurements";
    };

    double fontSize = 0;
    // Lenient: an unknown status reads as absent.
    std::optional<Status> status;
    bool shouldUseForFontSizes = false;
    bool shouldUseForMeasurements = false;

    static std::shared_ptr<REMPreferences> make(std::optional<Status> status, bool shouldUseForMeasurements,
                                                bool shouldUseForFontSizes, double fontSize);
    static std::shared_ptr<REMPreferences> decode(const platform::json::Decoder& decoder);
    // The extension's form (the "forExtension" option) names the root font size "rootFontSize" and leaves the
    // status out; the service's form writes "remRootFontSize" and the status when there is one.
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::REMPreferences::Status> =
    platform::json::stringRawValues<ModelKit::REMPreferences::Status>({
        {ModelKit::REMPreferences::Status::disabled, "disabled"},
        {ModelKit::REMPreferences::Status::enabled, "enabled"},
        {ModelKit::REMPreferences::Status::linked, "linked"},
    });
