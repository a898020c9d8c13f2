#pragma once

#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace quarveltool {

// Unpacks a Sketch document for parse, after having Sketch detach the symbol instances when artboards are asked for.
struct Dump {
    static constexpr std::string_view commandName = "dump";
    static constexpr std::string_view abstract = "Dump Sketch file(s).";
    static constexpr std::string_view failurePrefix = "Dumping Sketch file failed with error ";

    std::string temporaryDirectoryPath;
    std::string directivesPath;
    bool useSymbolInstanceNames = false;

    // Declares the command under the root; the parser runs it once it has read the arguments.
    static void setup(CLI::App& root);
    void run() const;
};

} // namespace quarveltool
