#include "QuarvelTool/Subcommands/Export.hpp"

#include "QuarvelTool/Extensions/AtomicFileWriter.hpp"
#include "QuarvelTool/Extensions/CommandLineOptions.hpp"
#include "QuarvelTool/Extensions/FileManager.hpp"
#include "QuarvelTool/Extensions/JSONCoding.hpp"
#include "QuarvelTool/Extensions/Util.hpp"
#include "QuarvelTool/Models/Output.hpp"
#include "QuarvelTool/Models/SketchDirectives.hpp"
#include "QuarvelTool/Subcommands/CommandRun.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Json/Reader.hpp"
#include "Platform/SignalCleanup.hpp"
#include "Platform/Uuid.hpp"

#include <CLI/App.hpp>
#include <CLI/Validators.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace quarveltool {

namespace {

// Every export scale is a density divided by the density scale, so it must be a finite number above zero.
const CLI::Validator positiveFiniteNumber(
    [](std::string& text) -> std::string {
        double number = 0;
        if (!CLI::detail::lexical_cast(text, number) || !std::isfinite(number) || number <= 0) {
            return "Value " + text + " is not a finite number above 0";
        }
        return {};
    },
    "POSITIVE FINITE");

// Replaces the output file whole, in the one step that completes the export: a signal ending the process before it
// removes the file being written with everything else the export made, and leaves an earlier output file as it was;
// after it, everything stays.
void writeOutputFile(const std::filesystem::path& outputFileURL, std::string_view text) {
    auto file = AtomicFileWriter::makeForCommandOutput(outputFileURL);
    file->write(text);
    file->commitAsLastStep();
}

} // namespace

Export::ModelsFileContent Export::ModelsFileContent::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    return {keys.decode<decltype(screens)>(CodingKeys::screens),
            keys.decode<decltype(components)>(CodingKeys::components),
            keys.decode<decltype(exportIdentifierBySourceIdentifier)>(CodingKeys::exportIdentifierBySourceIdentifier)};
}

void Export::ModelsFileContent::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::screens, screens);
    keys.encode(CodingKeys::components, components);
    keys.encode(CodingKeys::exportIdentifierBySourceIdentifier, exportIdentifierBySourceIdentifier);
}

Export::Collections Export::ModelsFileContent::collections() const {
    Collections collections(screens.begin(), screens.end());
    collections.insert(collections.end(), components.begin(), components.end());
    return collections;
}

Export::ExportArtboardsResponse Export::ExportArtboardsResponse::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    return {keys.decode<decltype(screens)>(CodingKeys::screens),
            keys.decode<decltype(components)>(CodingKeys::components)};
}

void Export::ExportArtboardsResponse::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::screens, screens);
    keys.encode(CodingKeys::components, components);
}

Export::OutputBody Export::OutputBody::decode(const platform::json::Decoder& decoder) {
    return {decoder.container().decode<std::string>(CodingKeys::responseFilePath)};
}

void Export::OutputBody::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::responseFilePath, responseFilePath);
}

void Export::setup(CLI::App& root) {
    auto command = std::make_shared<Export>();
    auto subcommand = root.add_subcommand(std::string(commandName), std::string(abstract));
    CommandLineOptions::addPathArgument(*subcommand, "file-path", command->filePath);
    CommandLineOptions::addPathArgument(*subcommand, "models-file-path", command->modelsFilePath);
    CommandLineOptions::addPathArgument(*subcommand, "directives-path", command->directivesPath);
    CommandLineOptions::addPathArgument(*subcommand, "output-directory-path", command->outputDirectoryPath);
    subcommand->add_option("--density-scale", command->densityScale)->required()->check(positiveFiniteNumber);
    CommandLineOptions::addRawValueOption(*subcommand, "--platform", command->platform);
    subcommand->add_option("--jpg-quality", command->jpgQuality)->required();
    subcommand->callback([command] { command->run(); });
}

void Export::run() const {
    // The SketchTool lives inside the work, so it is released, interrupting its children, before a failure is
    // reported and after the success envelope is printed.
    CommandRun::perform(failurePrefix, [this](Logger& logger) {
        auto directives = SketchDirectives::read(directivesPath);
        SketchTool sketchTool(directives.sketchtoolURL().path(), platform::makeUuidString());
        // Colours and text styles have no images: the caller expects no envelope from such a run.
        if (directives.artboards() == nullptr) {
            return;
        }
        auto outputFileURL = exportArtboards(directives, sketchTool, logger);
        Util::print(Output<OutputBody>{true, {outputFileURL.string()}, logger.logs});
    });
}

std::filesystem::path Export::exportArtboards(const SketchDirectives& directives, SketchTool& sketchTool,
                                              Logger& logger) const {
    auto documentURL = FileManager::absolutePath(filePath);
    auto content = platform::json::decodeText<ModelsFileContent>(
        platform::fs::readFile(FileManager::absolutePath(modelsFilePath)), makeCodingContext(true));
    auto collections = content.collections();

    auto outputDirectoryURL = FileManager::absolutePath(outputDirectoryPath);
    auto outputFileURL = outputDirectoryURL / outputFileName;
    platform::SignalCleanup::createDirectories(outputDirectoryURL);
    // Until the output file is replaced, the earlier one describes the folder: a failure puts every earlier image
    // back, as a signal does.
    platform::SignalCleanup::UndoOnFailure restoresTheEarlierImagesOnFailure;

    auto scales = exportAssets(collections, densityScale, documentURL, outputDirectoryURL, directives, sketchTool,
                               platform, jpgQuality, content.exportIdentifierBySourceIdentifier, logger);
    matchAssets(outputDirectoryURL, collections, scales, platform, logger);

    ExportArtboardsResponse response{std::move(content.screens), std::move(content.components)};
    writeOutputFile(outputFileURL, platform::json::encodeToText(response, makeCodingContext(true)));
    return outputFileURL;
}

std::string Export::selectionKindName(const ModelKit::VersionCollection& collection) {
    return dynamic_cast<const ModelKit::Screen*>(&collection) != nullptr ? "artboard" : "symbol";
}

ModelKit::Snapshot::Layers Export::exportableLayers(const ModelKit::Snapshot& snapshot) {
    ModelKit::Snapshot::Layers layers;
    if (!snapshot.flattenedLayers) {
        return layers;
    }
    std::copy_if(snapshot.flattenedLayers->begin(), snapshot.flattenedLayers->end(), std::back_inserter(layers),
                 [](const auto& layer) { return layer->isExportable; });
    return layers;
}

const ModelKit::Identifier& Export::requireSourceIdentifier(const ModelKit::VersionCollection& collection) {
    // Images are requested and found by source identifier: without one, the collection can get no image.
    if (!collection.sourceIdentifier) {
        throw ExportingImageError("Exporting image for " + selectionKindName(collection) + " \u201C" + collection.name +
                                      "\u201D failed.",
                                  ExportingImageError::Kind::unusual);
    }
    return *collection.sourceIdentifier;
}

} // namespace quarveltool
