#pragma once

#include "QuarvelTool/Logger.hpp"
#include "QuarvelTool/Models/OutputError.hpp"

#include <exception>

namespace quarveltool {

// Turns any failure that reaches a command's failure path into the failure body of the result envelope: which
// component failed, and the message the calling application shows to the user.
struct ErrorManager {
    // Never fails. Adds no record to the logger: the caller has already logged the failure.
    static OutputError handle(const std::exception& error, const Logger& logger);
};

} // namespace quarveltool
