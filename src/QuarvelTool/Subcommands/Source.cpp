/*
 * Registers a subcommand that looks up the version sources saved for a bundle identifier and
 * prints them in one envelope with the logged records.
 */
#include "QuarvelTool/Subcommands/Source.hpp"

#include "QuarvelTool/Controllers/VersionSourceController.hpp"
#include "QuarvelTool/Extensions/Util.hpp"
#include "QuarvelTool/Models/Output.hpp"
#include "QuarvelTool/Subcommands/CommandRun.hpp"

#include <CLI/App.hpp>

#include <memory>

namespace quarveltool {

void Source::OutputBody::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::sourceFiles, sourceFiles);
}

void Source::setup(CLI::App& root) {
    // Parsing fills this object after setup has returned; the callback's copy of the pointer keeps
    // it alive until then.
    auto command = std::make_shared<Source>();
    auto subcommand = root.add_subcommand(std::string(commandName), std::string(abstract));
    subcommand->add_option("bundle-identifier", command->bundleIdentifier)->required();
    subcommand->callback([command] { command->run(); });
}

void Source::run() const {
    CommandRun::perform(failurePrefix, [this](Logger& logger) {
        auto sourceFiles = VersionSourceController::savedVersionSources(bundleIdentifier, logger);
        // Reads the logs only after the lookup, so that what it logged is printed too.
        Util::print(Output<OutputBody>{true, {std::move(sourceFiles)}, logger.logs});
    });
}

} // namespace quarveltool
