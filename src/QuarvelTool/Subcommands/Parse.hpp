#pragma once

#include "ModelKit/Workspace/Barrel.hpp"
#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Component.hpp"
#include "ModelKit/Design/Screen.hpp"
#include "ModelKit/Design/VirtualComponentDump.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Json/RawValues.hpp"
#include "QuarvelKit/Models/Path.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"
#include "QuarvelKit/QuarvelSortKind.hpp"
#include "QuarvelTool/Extensions/DocumentMemoryBound.hpp"
#include "QuarvelTool/Extensions/DocumentOutputBudget.hpp"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace CLI {
class App;
}

namespace QuarvelKit {
class Quarvel;
}

namespace quarveltool {

class AtomicFileWriter;
class Logger;
struct SketchDirectives;

// Converts an unpacked Sketch document into the design model and writes it as parse_output.json.
struct Parse {
    // The kind of container the result is meant for.
    enum class BarrelKind { project, styleguide };
    // The order of the screens and components in the result.
    enum class ImportSortingKind { position, layerList, reverseLayerList, name };

    // What an artboards request writes: the converted screens and components with everything they refer to.
    struct ParseArtboardsResponse {
        struct CodingKeys {
            static constexpr std::string_view screens = "screens", components = "components", colors = "colors",
                                              textStyles = "textStyles", virtualComponents = "virtualComponents",
                                              exportIdentifierBySourceIdentifier = "exportIdentifierBySourceIdentifier";
        };

        std::vector<std::shared_ptr<ModelKit::Screen>> screens;
        std::vector<std::shared_ptr<ModelKit::Component>> components;
        std::vector<std::shared_ptr<ModelKit::Color>> colors;
        std::vector<ModelKit::Barrel::CandidateTextStyle> textStyles;
        std::vector<std::shared_ptr<ModelKit::VirtualComponentDump::Component>> virtualComponents;
        std::map<std::string, std::string> exportIdentifierBySourceIdentifier;

        // Written member by member as the collections are converted, in the order of the keys above.
        static ParseArtboardsResponse decode(const platform::json::Decoder& decoder);
    };

    struct ParseColorsResponse {
        struct CodingKeys {
            static constexpr std::string_view colors = "colors";
        };

        std::vector<std::shared_ptr<ModelKit::Color>> colors;

        static ParseColorsResponse decode(const platform::json::Decoder& decoder);
        // Writes at most `limit` bytes: text beyond fails with a platform::json::TextLimitError.
        void write(AtomicFileWriter& file, const platform::json::CodingContext& context, std::size_t limit) const;
    };

    struct ParseTextStylesResponse {
        struct CodingKeys {
            static constexpr std::string_view textStyles = "textStyles";
        };

        std::vector<ModelKit::Barrel::CandidateTextStyle> textStyles;

        static ParseTextStylesResponse decode(const platform::json::Decoder& decoder);
        // Writes at most `limit` bytes: text beyond fails with a platform::json::TextLimitError.
        void write(AtomicFileWriter& file, const platform::json::CodingContext& context, std::size_t limit) const;
    };

    struct OutputBody {
        struct CodingKeys {
            static constexpr std::string_view responseFilePath = "responseFilePath";
        };

        // The full path of the written parse_output.json.
        std::string responseFilePath;

        static OutputBody decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;
    };

    static constexpr std::string_view commandName = "parse";
    static constexpr std::string_view abstract = "Parse Sketch files.";
    static constexpr std::string_view failurePrefix = "Parsing Sketch file failed with error ";
    static constexpr std::string_view responseFileName = "parse_output.json";
    // Sketch versions from this one on have their colours rounded to whole channel values.
    static constexpr std::string_view sketchRoundColorsMinimumVersion = "45";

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
    // What the output may take for the JSON the document is read from; no option of the command line sets it.
    GenerousBound outputBound = DocumentOutputBudget::defaultBound;
    // What converting and writing may hold above what reading the document took, for the bytes the output may take;
    // no option of the command line sets it.
    GenerousBound memoryAllowance = DocumentMemoryBound::defaultAllowance;

    // Declares the command under the root; the parser runs it once it has read the arguments.
    static void setup(CLI::App& root);
    void run() const;

    // The converter's options for a document written by the Sketch version, from this command's settings.
    QuarvelKit::QuarvelOptions converterOptions(std::string_view sketchVersion) const;
    QuarvelKit::QuarvelSortKind sortKind() const;
    // The pages to load: the listed pages of an artboards request, or all of them when it lists none; none at all
    // for colours and text styles, which live in document.json.
    static std::optional<QuarvelKit::Path::Page> pageSelection(const SketchDirectives& directives);

private:
    void parse(const std::filesystem::path& fileURL, const std::filesystem::path& unzipURL,
               const SketchDirectives& directives, const std::filesystem::path& responseOutputFileURL,
               Logger& logger) const;
    // The converter of the document's selected pages, with this command's options and sort kind.
    std::shared_ptr<const QuarvelKit::Quarvel> makeConverter(const std::filesystem::path& fileURL,
                                                             const std::filesystem::path& unzipURL,
                                                             const SketchDirectives& directives) const;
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
