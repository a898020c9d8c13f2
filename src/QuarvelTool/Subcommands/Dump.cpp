#include "QuarvelTool/Subcommands/Dump.hpp"

#include "QuarvelTool/Extensions/CommandLineOptions.hpp"
#include "QuarvelTool/Subcommands/CommandRun.hpp"

#include <CLI/App.hpp>

#include <memory>

namespace quarveltool {

void Dump::setup(CLI::App& root) {
    auto command = std::make_shared<Dump>();
    auto subcommand = root.add_subcommand(std::string(commandName), std::string(abstract));
    subcommand->add_option("temporary-directory-path", command->temporaryDirectoryPath)->required();
    subcommand->add_option("directives-path", command->directivesPath)->required();
    CommandLineOptions::addBooleanOption(*subcommand, "--use-symbol-instance-names", command->useSymbolInstanceNames);
    subcommand->callback([command] { command->run(); });
}

void Dump::run() const {
    CommandRun::perform(failurePrefix, [](Logger&) { CommandRun::failAsUnavailable(commandName); });
}

} // namespace quarveltool
