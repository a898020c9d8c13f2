#include "QuarvelTool/Subcommands/Source.hpp"

#include "QuarvelTool/Subcommands/CommandRun.hpp"

#include <CLI/App.hpp>

#include <memory>

namespace quarveltool {

void Source::setup(CLI::App& root) {
    auto command = std::make_shared<Source>();
    auto subcommand = root.add_subcommand(std::string(commandName), std::string(abstract));
    subcommand->add_option("bundle-identifier", command->bundleIdentifier)->required();
    subcommand->callback([command] { command->run(); });
}

void Source::run() const {
    CommandRun::perform(failurePrefix, [](Logger&) { CommandRun::failAsUnavailable(commandName); });
}

} // namespace quarveltool
