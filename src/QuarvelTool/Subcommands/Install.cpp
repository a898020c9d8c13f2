#include "QuarvelTool/Subcommands/Install.hpp"

#include "QuarvelTool/Subcommands/CommandRun.hpp"

#include <CLI/App.hpp>

#include <memory>

namespace quarveltool {

void Install::setup(CLI::App& root) {
    auto command = std::make_shared<Install>();
    auto subcommand = root.add_subcommand(std::string(commandName), std::string(abstract));
    subcommand->add_option_function<std::string>("--plugin-path",
                                                 [command](const std::string& path) { command->pluginPath = path; });
    subcommand->add_flag("--tindrel", command->isTindrel);
    subcommand->callback([command] { command->run(); });
}

void Install::run() const {
    CommandRun::perform(failurePrefix, [](Logger&) { CommandRun::failAsUnavailable(commandName); });
}

} // namespace quarveltool
