#include "QuarvelTool/Subcommands/CommandRun.hpp"

#include "QuarvelTool/Constant.hpp"
#include "QuarvelTool/Controllers/ErrorManager.hpp"
#include "QuarvelTool/Extensions/Util.hpp"
#include "QuarvelTool/Models/Output.hpp"

#include "Platform/Error.hpp"
#include "Platform/SignalCleanup.hpp"
#include "Platform/WorkThread.hpp"

#include <string>

namespace quarveltool {

namespace {

void reportFailure(std::string_view failurePrefix, const std::exception& error, Logger& logger) {
    logger.logError(std::string(failurePrefix) + error.what(), "");
    CommandRun::printFailure(error, logger);
}

} // namespace

void CommandRun::perform(std::string_view failurePrefix, const std::function<void(Logger&)>& work) {
    Logger logger;
    try {
        platform::runWithStack(workStackSize, [&work, &logger] { work(logger); });
    } catch (const std::exception& error) {
        reportFailure(failurePrefix, error, logger);
    } catch (...) {
        reportFailure(failurePrefix, platform::Error(std::string(Constant::toolIdentifier), 0, "unknown error"),
                      logger);
    }
}

void CommandRun::printFailure(const std::exception& error, const Logger& logger) {
    // A failure keeps what the command made, as it does without a signal. A failure that a signal caused, by ending
    // the children, waits here for that signal to end the process, so that nothing is reported.
    platform::SignalCleanup::keepAll();
    Output<OutputError> output{false, ErrorManager::handle(error, logger), logger.logs};
    Util::print(output, platform::json::InvalidTextHandling::replace);
}

} // namespace quarveltool
