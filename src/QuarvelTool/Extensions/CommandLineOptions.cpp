/*
 * Declares required arguments on a CLI11 command, each with a check that rejects a bad value
 * before it reaches its target.
 */
#include "QuarvelTool/Extensions/CommandLineOptions.hpp"

#include "Platform/Json/Writer.hpp"

#include <CLI/App.hpp>
#include <CLI/Validators.hpp>

namespace quarveltool {

namespace {

const CLI::Validator utf8Text(
    [](std::string& text) -> std::string {
        // CLI11 takes an empty string as a pass, any other as the error message.
        return platform::json::isValidUTF8(text) ? std::string() : "The path is not UTF-8 text";
    },
    "UTF-8");

} // namespace

void CommandLineOptions::addPathArgument(CLI::App& command, const std::string& name, std::string& target) {
    command.add_option(name, target)->required()->check(utf8Text);
}

void CommandLineOptions::addBooleanOption(CLI::App& command, const std::string& name, bool& target) {
    // Held by reference, so the target must outlive parsing; a word such as "yes" fails the check
    // and never becomes false here.
    addWordOption(command, name, {"true", "false"}, [&target](const std::string& word) { target = word == "true"; });
}

void CommandLineOptions::addWordOption(CLI::App& command, const std::string& name, std::vector<std::string> words,
                                       std::function<void(const std::string&)> assign) {
    // The check runs before the assignment, so addRawValueOption looks up only words it listed.
    command.add_option_function<std::string>(name, std::move(assign))
        ->required()
        ->check(CLI::IsMember(std::move(words)));
}

} // namespace quarveltool
