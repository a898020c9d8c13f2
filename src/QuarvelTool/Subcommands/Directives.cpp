/*
 * Registers the directives command and runs it: the file is read in full, then printed whole or as
 * its kind inside CommandRun::perform, which reports failures.
 */
#include "QuarvelTool/Subcommands/Directives.hpp"

#include "QuarvelTool/Extensions/Util.hpp"
#include "QuarvelTool/Models/Output.hpp"
#include "QuarvelTool/Models/SketchDirectives.hpp"
#include "QuarvelTool/Subcommands/CommandRun.hpp"

#include <CLI/App.hpp>

#include <memory>

namespace quarveltool {

void Directives::KindOutputBody::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::kind, kind);
}

void Directives::setup(CLI::App& root) {
    // The options write into this object and the callback shares its ownership, so it outlives
    // setup until the parser is done.
    auto command = std::make_shared<Directives>();
    auto subcommand = root.add_subcommand(std::string(commandName), std::string(abstract));
    subcommand->add_option("directives-path", command->directivesPath)->required();
    subcommand->add_flag("--type", command->isOnlyKind);
    subcommand->callback([command] { command->run(); });
}

void Directives::run() const {
    CommandRun::perform(failurePrefix, [this](Logger& logger) {
        auto directives = SketchDirectives::read(directivesPath);
        // The kind needs no URL, so a path that could not be resolved fails only the full output.
        if (isOnlyKind) {
            Util::print(Output<KindOutputBody>{true, {std::string(directives.kindRawValue())}, logger.logs});
            return;
        }
        Util::print(Output<SketchDirectives>{true, std::move(directives), logger.logs});
    });
}

} // namespace quarveltool
