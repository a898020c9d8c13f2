/*
 * Runs the install command and reports its result as one printed envelope. The parser's callback
 * calls run, which does the installation on a stack of its own size and prints the installed
 * version. Exceptions derived from std::exception go to handle, where outcome turns the error's
 * type into a log entry and, for a plugin that is already current, a version to report as success.
 * The log entry has to be made before the envelope is printed, because the envelope carries the
 * logs.
 */
#include "QuarvelTool/Subcommands/Install.hpp"

#include "QuarvelTool/Controllers/S3Controller.hpp"
#include "QuarvelTool/Controllers/SketchPluginController.hpp"
#include "QuarvelTool/Controllers/TindrelSketchPluginController.hpp"
#include "QuarvelTool/Extensions/FileManager.hpp"
#include "QuarvelTool/Extensions/Util.hpp"
#include "QuarvelTool/Models/Output.hpp"
#include "QuarvelTool/Subcommands/CommandRun.hpp"

#include "Platform/Error.hpp"
#include "Platform/SignalCleanup.hpp"
#include "Platform/WorkThread.hpp"

#include <CLI/App.hpp>

#include <memory>

namespace quarveltool {

namespace {

using InstallError = TindrelSketchPluginController::InstallError;

// What the handler makes of one failure: its record and, for a plugin that is already current, the version that a
// successful envelope reports.
struct Outcome {
    Log::Kind kind;
    std::string message;
    // Its presence, not the kind, makes handle print a success: an incompatible plugin is logged
    // as a warning too, yet has no version here and ends as a failure.
    std::optional<std::string> installedVersion;
};

// The plugin path resolved as every path argument is; one that names no place is a plugin whose version cannot be
// read, as a missing one is.
std::filesystem::path pluginBundle(const std::string& path) {
    try {
        return FileManager::absolutePath(path);
    } catch (const platform::FileError&) {
        // Rethrown as the plugin controller's error so that pluginOutcome words it like any other
        // unreadable version. Exceptions of other types pass through unchanged.
        throw SketchPluginController::Error(SketchPluginController::Error::ReadingBundlePluginVersionFailed{});
    }
}

Outcome errorOutcome(std::string message) {
    return {Log::Kind::error, std::move(message), std::nullopt};
}

Outcome tindrelOutcome(const InstallError& error) {
    if (auto reading = std::get_if<InstallError::ReadingVersion>(&error.failure())) {
        return errorOutcome("Reading Tindrel Sketch plugin version failed at " + reading->url.absoluteString());
    }
    if (auto incompatible = std::get_if<InstallError::Incompatible>(&error.failure())) {
        return {Log::Kind::warning,
                "Tindrel Sketch plugin incompatible with version " + incompatible->remoteVersion +
                    ", installed version: " + incompatible->version,
                std::nullopt};
    }
    // Installed is taken to be what remains after the two checks above. Another alternative would
    // make std::get throw std::bad_variant_access, so it needs its own branch before this line. A
    // version of 1.2 gives "Tindrel Sketch plugin up to date, 1.2".
    const auto& installed = std::get<InstallError::Installed>(error.failure());
    return {Log::Kind::warning, "Tindrel Sketch plugin up to date, " + installed.version, installed.version};
}

Outcome packageOutcome(const S3Controller::Error& error) {
    std::string message = "Downloading latest Tindrel Sketch plugin version failed";
    if (auto underlying = error.underlyingErrorDescription()) {
        message += " with underlying error " + *underlying;
    }
    return errorOutcome(std::move(message));
}

Outcome pluginOutcome(const SketchPluginController::Error& error) {
    if (std::holds_alternative<SketchPluginController::Error::ReadingBundlePluginVersionFailed>(error.failure())) {
        return errorOutcome("Reading plugin version from plugin path failed");
    }
    return errorOutcome("Installing plugin from plugin path failed");
}

// Tries the known error types one by one; a pointer dynamic_cast yields null on a mismatch, so
// anything unrecognised falls through to the generic message built from what().
Outcome outcome(const std::exception& error) {
    if (auto installError = dynamic_cast<const InstallError*>(&error)) {
        return tindrelOutcome(*installError);
    }
    if (auto packageError = dynamic_cast<const S3Controller::Error*>(&error)) {
        return packageOutcome(*packageError);
    }
    if (dynamic_cast<const Install::Error*>(&error) != nullptr) {
        return errorOutcome("Finding plugin path from arguments failed");
    }
    if (auto pluginError = dynamic_cast<const SketchPluginController::Error*>(&error)) {
        return pluginOutcome(*pluginError);
    }
    return errorOutcome(std::string(Install::unknownFailurePrefix) + error.what());
}

} // namespace

void Install::OutputBody::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::installedVersion, installedVersion);
}

// The base class gets the case as its numeric code, 0 for missingPluginPath, while failure_ keeps
// it typed.
Install::Error::Error(Case failure)
    : platform::Error(errorDomain, static_cast<long long>(failure), "missingPluginPath"), failure_(failure) {}

std::string Install::Error::description() const {
    return "missingPluginPath";
}

void Install::setup(CLI::App& root) {
    // Shared because the parser uses the options and the callback after setup has returned. The
    // flag is bound directly to a member of this object, and the lambdas' copies of the pointer
    // keep it alive.
    auto command = std::make_shared<Install>();
    auto subcommand = root.add_subcommand(std::string(commandName), std::string(abstract));
    subcommand->add_option_function<std::string>("--plugin-path",
                                                 [command](const std::string& path) { command->pluginPath = path; });
    subcommand->add_flag("--tindrel", command->isTindrel);
    subcommand->callback([command] { command->run(); });
}

// The work runs on the stack every command works on, whatever the stack limit of the main thread.
void Install::run() const {
    // Declared outside the try block so that entries logged before an exception are still there
    // for handle.
    Logger logger;
    try {
        platform::runWithStack(CommandRun::workStackSize, [this, &logger] {
            auto version = installedVersion(logger);
            // The plugin is in place: from here on a signal leaves it.
            platform::SignalCleanup::keepAll();
            Util::print(Output<OutputBody>{true, {std::move(version)}, logger.logs});
        });
    } catch (const std::exception& error) {
        handle(error, logger);
    }
}

std::string Install::installedVersion(Logger& logger) const {
    // The flag takes precedence: with both options given, the plugin path is ignored.
    if (isTindrel) {
        TindrelSketchPluginController::install();
        // Read back from the installed plugin, so it has to follow install.
        return TindrelSketchPluginController::version(TindrelSketchPluginController::applicationSupportPath());
    }
    if (!pluginPath) {
        throw Error(Error::Case::missingPluginPath);
    }
    return SketchPluginController::install(pluginBundle(*pluginPath), logger);
}

void Install::handle(const std::exception& error, Logger& logger) {
    auto result = outcome(error);
    if (result.kind == Log::Kind::warning) {
        logger.logWarning(std::move(result.message), "");
    } else {
        logger.logError(std::move(result.message), "");
    }
    if (result.installedVersion) {
        // The current plugin stays in place, so a signal during the print must not undo anything,
        // as in run.
        platform::SignalCleanup::keepAll();
        Util::print(Output<OutputBody>{true, {std::move(*result.installedVersion)}, logger.logs});
        return;
    }
    // Receives the original error; the message worded by outcome travels in the logger.
    CommandRun::printFailure(error, logger);
}

} // namespace quarveltool
