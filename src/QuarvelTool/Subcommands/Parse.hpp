#pragma once

#include "Platform/Json/RawValues.hpp"

#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace quarveltool {

// Converts an unpacked Sketch document into the design model and writes it as parse_output.json.
struct Parse {
    // The kind of container the result is meant for.
    enum class BarrelKind { project, styleguide };
    // The order of the screens and components in the result.
    enum class ImportSortingKind { position, layerList, reverseLayerList, name };

    static constexpr std::string_view commandName = "parse";
    static constexpr std::string_view abstract = "Parse Sketch files.";
    static constexpr std::string_view failurePrefix = "Parsing Sketch file failed with error ";

    std::string filePath;
    std::string unzipPath;
    std::string directivesPath;
    std::string outputDirectoryPath;
    BarrelKind barrelKind = BarrelKind::project;
    bool keepGroupedLayerNames = false;
    bool keepGroupedSymbolNames = false;
    bool useSymbolInstanceNames = false;
    bool convertSymbolsToComponents = false;
    ImportSortingKind importSortingKind = ImportSortingKind::position;

    // Declares the command under the root; the parser runs it once it has read the arguments.
    static void setup(CLI::App& root);
    void run() const;
};

} // namespace quarveltool

template <>
inline constexpr auto platform::json::rawValues<quarveltool::Parse::BarrelKind> =
    platform::json::stringRawValues<quarveltool::Parse::BarrelKind>(
        {{quarveltool::Parse::BarrelKind::project, "project"},
         {quarveltool::Parse::BarrelKind::styleguide, "styleguide"}});

template <>
inline constexpr auto platform::json::rawValues<quarveltool::Parse::ImportSortingKind> =
    platform::json::stringRawValues<quarveltool::Parse::ImportSortingKind>(
        {{quarveltool::Parse::ImportSortingKind::position, "position"},
         {quarveltool::Parse::ImportSortingKind::layerList, "layerList"},
         {quarveltool::Parse::ImportSortingKind::reverseLayerList, "reverseLayerList"},
         {quarveltool::Parse::ImportSortingKind::name, "name"}});
