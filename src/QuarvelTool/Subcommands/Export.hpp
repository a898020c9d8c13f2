#pragma once

#include "ModelKit/Barrel.hpp"

#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace quarveltool {

// Renders the images of the model that parse wrote through sketchtool and writes export_output.json.
struct Export {
    static constexpr std::string_view commandName = "export";
    static constexpr std::string_view abstract = "Export assets from Sketch files.";
    static constexpr std::string_view failurePrefix = "Exporting assets from Sketch file failed with error ";

    std::string filePath;
    std::string modelsFilePath;
    std::string directivesPath;
    std::string outputDirectoryPath;
    double densityScale = 1;
    ModelKit::Barrel::Kind platform = ModelKit::Barrel::Kind::base;
    double jpgQuality = 1;

    // Declares the command under the root; the parser runs it once it has read the arguments.
    static void setup(CLI::App& root);
    void run() const;
};

} // namespace quarveltool
