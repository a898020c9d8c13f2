#include "QuarvelTool/Subcommands/Parse.hpp"

#include "QuarvelTool/Extensions/CommandLineOptions.hpp"
#include "QuarvelTool/Subcommands/CommandRun.hpp"

#include <CLI/App.hpp>

#include <memory>

namespace quarveltool {

void Parse::setup(CLI::App& root) {
    auto command = std::make_shared<Parse>();
    auto subcommand = root.add_subcommand(std::string(commandName), std::string(abstract));
    subcommand->add_option("file-path", command->filePath)->required();
    subcommand->add_option("unzip-path", command->unzipPath)->required();
    subcommand->add_option("directives-path", command->directivesPath)->required();
    subcommand->add_option("output-directory-path", command->outputDirectoryPath)->required();
    CommandLineOptions::addRawValueOption(*subcommand, "--barrel-type", command->barrelKind);
    CommandLineOptions::addBooleanOption(*subcommand, "--keep-grouped-layer-names", command->keepGroupedLayerNames);
    CommandLineOptions::addBooleanOption(*subcommand, "--keep-grouped-symbol-names", command->keepGroupedSymbolNames);
    CommandLineOptions::addBooleanOption(*subcommand, "--use-symbol-instance-names", command->useSymbolInstanceNames);
    CommandLineOptions::addBooleanOption(*subcommand, "--convert-symbols-to-components",
                                         command->convertSymbolsToComponents);
    CommandLineOptions::addRawValueOption(*subcommand, "--import-sorting-type", command->importSortingKind);
    subcommand->callback([command] { command->run(); });
}

void Parse::run() const {
    CommandRun::perform(failurePrefix, [](Logger&) { CommandRun::failAsUnavailable(commandName); });
}

} // namespace quarveltool
