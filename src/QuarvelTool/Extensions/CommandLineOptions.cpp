#include "QuarvelTool/Extensions/CommandLineOptions.hpp"

#include <CLI/App.hpp>
#include <CLI/Validators.hpp>

namespace quarveltool {

void CommandLineOptions::addBooleanOption(CLI::App& command, const std::string& name, bool& target) {
    addWordOption(command, name, {"true", "false"}, [&target](const std::string& word) { target = word == "true"; });
}

void CommandLineOptions::addWordOption(CLI::App& command, const std::string& name, std::vector<std::string> words,
                                       std::function<void(const std::string&)> assign) {
    command.add_option_function<std::string>(name, std::move(assign))
        ->required()
        ->check(CLI::IsMember(std::move(words)));
}

} // namespace quarveltool
