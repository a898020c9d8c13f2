#pragma once

#include "QuarvelTool/Models/Log.hpp"

#include "Platform/Json/Coding.hpp"

#include <string_view>
#include <vector>

namespace quarveltool {

// The result envelope that every command run prints as one line: whether it succeeded, its body (the command's
// result or an OutputError) and the run's log records.
template <class Body> struct Output {
    struct CodingKeys {
        static constexpr std::string_view isSuccessful = "success", body = "body", logs = "logs";
    };

    bool isSuccessful;
    Body body;
    std::vector<Log> logs;

    void encode(platform::json::Encoder& encoder) const {
        auto keys = encoder.container();
        keys.encode(CodingKeys::isSuccessful, isSuccessful);
        keys.encode(CodingKeys::body, body);
        keys.encode(CodingKeys::logs, logs);
    }
};

} // namespace quarveltool
