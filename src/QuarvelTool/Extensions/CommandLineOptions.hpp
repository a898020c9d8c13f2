#pragma once

#include "Platform/Json/RawValues.hpp"

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace quarveltool {

// Option declarations that several subcommands share.
struct CommandLineOptions {
    // A required positional path, which must be UTF-8 text: the tool reports paths in JSON, which holds nothing else.
    static void addPathArgument(CLI::App& command, const std::string& name, std::string& target);

    // A required Boolean written as the following value, which must be exactly true or false.
    static void addBooleanOption(CLI::App& command, const std::string& name, bool& target);

    // A required option whose value must be one of the words; the chosen word is handed to the assignment.
    static void addWordOption(CLI::App& command, const std::string& name, std::vector<std::string> words,
                              std::function<void(const std::string&)> assign);

    // A required option whose value must be one of the enumeration's raw values.
    template <platform::json::HasRawValues Enum>
    static void addRawValueOption(CLI::App& command, const std::string& name, Enum& target) {
        std::vector<std::string> words;
        for (const auto& entry : platform::json::rawValues<Enum>.entries) {
            words.emplace_back(entry.second);
        }
        addWordOption(command, name, std::move(words), [&target](const std::string& word) {
            target = *platform::json::fromRawValue<Enum>(std::string_view(word));
        });
    }
};

} // namespace quarveltool
