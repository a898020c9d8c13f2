#pragma once

#include "QuarvelTool/Logger.hpp"
#include "QuarvelTool/Models/OutputError.hpp"

#include <exception>
#include <string_view>

namespace quarveltool {

// Turns any failure that reaches a command's failure path into the failure body of the result envelope: which
// component failed, and the message the calling application shows to the user.
struct ErrorManager {
    // What an allocation that failed anywhere in a run is reported as: the document asked for more than the machine
    // could give, which no retry of the same run changes.
    static constexpr std::string_view insufficientMemoryMessage =
        "The document needs more memory than is available.\n\n\u261D\uFE0F Close other applications or divide the "
        "document into smaller ones, then try again.";
    // What a run reports that had no file descriptor left for a file, a folder, a pipe or a child process: the
    // process's limit of open files (or the system's) was reached, which says nothing about the document.
    static constexpr std::string_view openFileShortageMessage =
        "The tool ran out of open files.\n\n\u261D\uFE0F Close other applications or raise the limit of open files, "
        "then try again.";

    // Never fails. Adds no record to the logger: the caller has already logged the failure.
    static OutputError handle(const std::exception& error, const Logger& logger);
};

} // namespace quarveltool
