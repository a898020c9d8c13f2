/*
 * Turns a kind, a message and a detail into a Log at the end of one public vector; the logging
 * methods differ only in the kind they hand to append. Nothing is filtered or locked here, so
 * threads that share a logger must take turns by their own means.
 */
#pragma once

#include "QuarvelTool/Models/Log.hpp"

#include <string>
#include <vector>

namespace quarveltool {

// Collects the log records of one command run, in the order they are added; handed to the controllers that log.
class Logger {
public:
    std::vector<Log> logs;

    // Records passed in stay ahead of those logged later.
    explicit Logger(std::vector<Log> logs = {}) : logs(std::move(logs)) {}

    void logFatal(std::string message, std::string detail) {
        append(Log::Kind::fatal, std::move(message), std::move(detail));
    }
    void logError(std::string message, std::string detail) {
        append(Log::Kind::error, std::move(message), std::move(detail));
    }
    void logWarning(std::string message, std::string detail) {
        append(Log::Kind::warning, std::move(message), std::move(detail));
    }
    void logVerbose(std::string message, std::string detail) {
        append(Log::Kind::verbose, std::move(message), std::move(detail));
    }
    void logDebug(std::string message, std::string detail) {
        append(Log::Kind::debug, std::move(message), std::move(detail));
    }

private:
    // The detail is set even when its text is empty, so a record made here is never without one.
    void append(Log::Kind kind, std::string message, std::string detail) {
        logs.push_back(Log{kind, std::move(message), std::move(detail)});
    }
};

} // namespace quarveltool
