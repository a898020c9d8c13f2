#pragma once

#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace quarveltool {

// Lists the version sources that another application keeps in its user defaults.
struct Source {
    static constexpr std::string_view commandName = "source";
    static constexpr std::string_view abstract = "Saved version source files.";
    static constexpr std::string_view failurePrefix = "Parsing version source dictionary failed with error ";

    std::string bundleIdentifier;

    // Declares the command under the root; the parser runs it once it has read the arguments.
    static void setup(CLI::App& root);
    void run() const;
};

} // namespace quarveltool
