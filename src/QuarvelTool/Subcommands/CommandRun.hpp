#pragma once

#include "QuarvelTool/Logger.hpp"

#include <cstddef>
#include <exception>
#include <functional>
#include <string_view>

namespace quarveltool {

// The contract every subcommand's run keeps: a fresh logger, one result envelope on standard output, and every
// failure of the work reported inside that envelope, never in the exit status.
struct CommandRun {
    // The stack the work runs on. Converting a document takes a few KB of stack for each level of groups, and the
    // readers accept documents nested about 500 groups deep: that takes a few MB, which this holds many times over.
    static constexpr std::size_t workStackSize = std::size_t{64} << 20;

    // Runs the work on a thread with a stack of `workStackSize`; the work prints its own success envelope. A failure of
    // the work, or of that print, is logged as an error record whose message is the prefix followed by the failure's
    // description, then mapped and printed as the failure envelope. Throws only when the failure envelope cannot be
    // printed.
    static void perform(std::string_view failurePrefix, const std::function<void(Logger&)>& work);

    // Maps the failure and prints the failure envelope with all of the logger's records. Text that is not UTF-8 is
    // replaced rather than refused, so that a failure is always reported, unless a signal is ending the process:
    // what the command made stays from here on (platform::SignalCleanup::keepAll).
    static void printFailure(const std::exception& error, const Logger& logger);
};

} // namespace quarveltool
