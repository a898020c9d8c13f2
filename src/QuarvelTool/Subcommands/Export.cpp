#include "QuarvelTool/Subcommands/Export.hpp"

#include "QuarvelTool/Extensions/CommandLineOptions.hpp"
#include "QuarvelTool/Subcommands/CommandRun.hpp"

#include <CLI/App.hpp>

#include <memory>

namespace quarveltool {

void Export::setup(CLI::App& root) {
    auto command = std::make_shared<Export>();
    auto subcommand = root.add_subcommand(std::string(commandName), std::string(abstract));
    subcommand->add_option("file-path", command->filePath)->required();
    subcommand->add_option("models-file-path", command->modelsFilePath)->required();
    subcommand->add_option("directives-path", command->directivesPath)->required();
    subcommand->add_option("output-directory-path", command->outputDirectoryPath)->required();
    subcommand->add_option("--density-scale", command->densityScale)->required();
    CommandLineOptions::addRawValueOption(*subcommand, "--platform", command->platform);
    subcommand->add_option("--jpg-quality", command->jpgQuality)->required();
    subcommand->callback([command] { command->run(); });
}

void Export::run() const {
    CommandRun::perform(failurePrefix, [](Logger&) { CommandRun::failAsUnavailable(commandName); });
}

} // namespace quarveltool
