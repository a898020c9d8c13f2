/*
 * Defines a log record together with its JSON form: CodingKeys gives the key for each member,
 * encode() writes them, and the rawValues specialization below the struct supplies the text for a
 * kind.
 */
#pragma once

#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quarveltool {

// One record of what happened during a run, returned inside the result envelope.
struct Log {
    enum class Kind { fatal, error, warning, verbose, debug };

    // The key for the kind is "type", unlike the member's name, so readers of the output must look
    // for that.
    struct CodingKeys {
        static constexpr std::string_view kind = "type", message = "message", detail = "detail";
    };

    std::optional<Kind> kind;
    std::string message;
    std::optional<std::string> detail;

    bool operator==(const Log&) const = default;

    void encode(platform::json::Encoder& encoder) const;
};

} // namespace quarveltool

// Each kind needs a row here. The specialization stands beside the type because the language
// requires it to be declared before any use that would instantiate the general template.
template <>
inline constexpr auto platform::json::rawValues<quarveltool::Log::Kind> =
    platform::json::stringRawValues<quarveltool::Log::Kind>({{quarveltool::Log::Kind::fatal, "fatal"},
                                                             {quarveltool::Log::Kind::error, "error"},
                                                             {quarveltool::Log::Kind::warning, "warning"},
                                                             {quarveltool::Log::Kind::verbose, "verbose"},
                                                             {quarveltool::Log::Kind::debug, "debug"}});
