#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace quarveltool {

// Installs or updates one of the maker's two Sketch plugins.
struct Install {
    static constexpr std::string_view commandName = "install";
    static constexpr std::string_view abstract = "Install Sketch plugin.";
    static constexpr std::string_view failurePrefix = "Installing Tindrel Sketch plugin failed with unknown error ";

    std::optional<std::string> pluginPath;
    bool isTindrel = false;

    // Declares the command under the root; the parser runs it once it has read the arguments.
    static void setup(CLI::App& root);
    void run() const;
};

} // namespace quarveltool
