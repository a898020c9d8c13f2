/*
 * Describes a failed run as a component and a message, and fixes how both appear in JSON. The
 * enumeration names the component in code, the rawValues specialization below the struct maps it
 * to its text, and encode() writes that beside the message.
 */
#pragma once

#include "Platform/Json/Coding.hpp"

#include <string>
#include <string_view>

namespace quarveltool {

// The body of a failure envelope: which component failed and the message shown to the user.
struct OutputError {
    // A new component needs an enumerator here and a row in the table below.
    enum class Kind {
        tindrelPluginInstall,
        sketchDirectives,
        tindrelPlugin,
        processManager,
        fileManager,
        quarvelKit,
        exportingImage,
        unusual
    };

    // These keys are part of the printed result, so changing one changes what its readers must
    // look for.
    struct CodingKeys {
        static constexpr std::string_view kind = "kind", description = "description";
    };

    Kind kind;
    std::string description;

    bool operator==(const OutputError&) const = default;

    void encode(platform::json::Encoder& encoder) const;
};

} // namespace quarveltool

// The texts are spelt out apart from the enumerators, so renaming an enumerator leaves the output
// as it was.
template <>
inline constexpr auto platform::json::rawValues<quarveltool::OutputError::Kind> =
    platform::json::stringRawValues<quarveltool::OutputError::Kind>({
        {quarveltool::OutputError::Kind::tindrelPluginInstall, "tindrelPluginInstall"},
        {quarveltool::OutputError::Kind::sketchDirectives, "sketchDirectives"},
        {quarveltool::OutputError::Kind::tindrelPlugin, "tindrelPlugin"},
        {quarveltool::OutputError::Kind::processManager, "processManager"},
        {quarveltool::OutputError::Kind::fileManager, "fileManager"},
        {quarveltool::OutputError::Kind::quarvelKit, "quarvelKit"},
        {quarveltool::OutputError::Kind::exportingImage, "exportingImage"},
        {quarveltool::OutputError::Kind::unusual, "unusual"},
    });
