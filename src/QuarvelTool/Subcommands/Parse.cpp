#include "QuarvelTool/Subcommands/Parse.hpp"

#include "QuarvelTool/Extensions/AtomicFileWriter.hpp"
#include "QuarvelTool/Extensions/CommandLineOptions.hpp"
#include "QuarvelTool/Extensions/DocumentOverlapExpansion.hpp"
#include "QuarvelTool/Extensions/JSONCoding.hpp"
#include "QuarvelTool/Extensions/Util.hpp"
#include "QuarvelTool/Extensions/VersionComparison.hpp"
#include "QuarvelTool/Logger.hpp"
#include "QuarvelTool/Models/Output.hpp"
#include "QuarvelTool/Models/SketchDirectives.hpp"
#include "QuarvelTool/Subcommands/CommandRun.hpp"

#include "Platform/FatalError.hpp"
#include "Platform/FileSystem.hpp"
#include "QuarvelKit/Quarvel.hpp"

#include <CLI/App.hpp>

#include <typeinfo>
#include <unordered_set>

namespace quarveltool {

namespace {

using QuarvelKit::Quarvel;

// A parse is the last work of its process, so the converter with its document and the converted models are left for
// the process's end to reclaim all at once: freeing them object by object costs about a twentieth of the parse. They
// stay reachable from here, so a leak checker sees no leak.
void keepUntilExit(std::shared_ptr<const void> object) {
    static auto* const kept = new std::vector<std::shared_ptr<const void>>();
    kept->push_back(std::move(object));
}

std::optional<Quarvel::ArtboardNamesByIdentifier> artboardNames(const SketchDirectives& directives) {
    const auto* artboards = directives.artboards();
    return artboards ? artboards->artboardNamesByIdentifier : std::nullopt;
}

// A page named again in the directives is read and converted once, where it is first named.
std::vector<std::string> firstMentions(const std::vector<std::string>& identifiers) {
    std::unordered_set<std::string_view> named;
    std::vector<std::string> unique;
    for (const auto& identifier : identifiers) {
        if (named.insert(identifier).second) {
            unique.push_back(identifier);
        }
    }
    return unique;
}

// Screens and components keep the converter's order within their own list.
void appendVersionCollections(Parse::ParseArtboardsResponse& response,
                              const std::vector<std::shared_ptr<ModelKit::VersionCollection>>& versionCollections) {
    for (const auto& collection : versionCollections) {
        const auto& classKind = typeid(*collection);
        if (classKind == typeid(ModelKit::Screen)) {
            response.screens.push_back(std::static_pointer_cast<ModelKit::Screen>(collection));
        } else if (classKind == typeid(ModelKit::Component)) {
            response.components.push_back(std::static_pointer_cast<ModelKit::Component>(collection));
        } else {
            platform::fatalError("Parsing `classKind` failed with unexpected `VersionCollection` subclass");
        }
    }
}

// The converter passes over requested layers that are missing or could not be read; each of them is named here so
// that a partial result never looks complete.
void warnAboutMissingArtboards(const std::vector<std::string>& artboardIdentifiers,
                               const std::vector<std::shared_ptr<ModelKit::VersionCollection>>& versionCollections,
                               Logger& logger) {
    std::unordered_set<std::string> converted;
    for (const auto& collection : versionCollections) {
        if (collection->sourceIdentifier) {
            converted.insert(collection->sourceIdentifier->rawValue());
        }
    }
    for (const auto& identifier : artboardIdentifiers) {
        if (converted.insert(identifier).second) {
            logger.logWarning("Converting artboard " + identifier + " failed",
                              "No readable artboard, symbol master or group with this identifier was found on the "
                              "selected pages.");
        }
    }
}

Parse::ParseArtboardsResponse convertArtboards(const Quarvel& converter, const SketchDirectives::Artboards& artboards,
                                               const SketchDirectives& directives, Logger& logger) {
    auto result = converter.versionCollectionsAndVirtualComponents(
        artboards.artboardIdentifiers, directives.shareIdentifier, directives.sourceFileName);
    warnAboutMissingArtboards(artboards.artboardIdentifiers, result.versionCollections, logger);
    Parse::ParseArtboardsResponse response;
    appendVersionCollections(response, result.versionCollections);
    response.colors = converter.colors();
    response.textStyles = converter.textStyles();
    response.virtualComponents = std::move(result.virtualComponents);
    response.exportIdentifierBySourceIdentifier = std::move(result.exportIdentifierBySourceIdentifier);
    return response;
}

// Writes one JSON object member by member, in the order they are appended, through a buffer of modest size.
class ObjectWriter {
public:
    ObjectWriter(AtomicFileWriter& file, const platform::json::CodingContext& context)
        : file_(file), context_(context) {}

    template <class T> void append(std::string_view key, const T& value) {
        appendKey(key);
        appendEncoded(value);
    }

    // Each element is encoded on its own, so that only one element's encoded tree is held at a time.
    template <class Element> void appendEach(std::string_view key, const std::vector<Element>& elements) {
        appendKey(key);
        appendText("[");
        for (std::size_t index = 0; index < elements.size(); ++index) {
            if (index > 0) {
                appendText(",");
            }
            appendEncoded(elements[index]);
        }
        appendText("]");
    }

    void finish() {
        appendText("}");
        file_.write(buffer_.text());
        buffer_.clear();
    }

private:
    static constexpr std::size_t flushSize = 1 << 20;

    void appendKey(std::string_view key) {
        appendText(hasMembers_ ? "," : "{");
        hasMembers_ = true;
        appendEncoded(key);
        appendText(":");
    }

    template <class T> void appendEncoded(const T& value) {
        platform::json::appendEncodedText(buffer_, value, context_);
        flushIfFull();
    }

    void appendText(std::string_view text) {
        buffer_.append(text);
        flushIfFull();
    }

    void flushIfFull() {
        if (buffer_.size() >= flushSize) {
            file_.write(buffer_.text());
            buffer_.clear();
        }
    }

    AtomicFileWriter& file_;
    const platform::json::CodingContext& context_;
    platform::json::TextBuffer buffer_;
    bool hasMembers_ = false;
};

} // namespace

Parse::ParseArtboardsResponse Parse::ParseArtboardsResponse::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    ParseArtboardsResponse response;
    response.screens = keys.decode<decltype(response.screens)>(CodingKeys::screens);
    response.components = keys.decode<decltype(response.components)>(CodingKeys::components);
    response.colors = keys.decode<decltype(response.colors)>(CodingKeys::colors);
    response.textStyles = keys.decode<decltype(response.textStyles)>(CodingKeys::textStyles);
    response.virtualComponents = keys.decode<decltype(response.virtualComponents)>(CodingKeys::virtualComponents);
    response.exportIdentifierBySourceIdentifier = keys.decode<decltype(response.exportIdentifierBySourceIdentifier)>(
        CodingKeys::exportIdentifierBySourceIdentifier);
    return response;
}

void Parse::ParseArtboardsResponse::write(AtomicFileWriter& file, const platform::json::CodingContext& context) const {
    ObjectWriter writer(file, context);
    writer.appendEach(CodingKeys::screens, screens);
    writer.appendEach(CodingKeys::components, components);
    writer.appendEach(CodingKeys::colors, colors);
    writer.appendEach(CodingKeys::textStyles, textStyles);
    writer.appendEach(CodingKeys::virtualComponents, virtualComponents);
    writer.append(CodingKeys::exportIdentifierBySourceIdentifier, exportIdentifierBySourceIdentifier);
    writer.finish();
}

Parse::ParseColorsResponse Parse::ParseColorsResponse::decode(const platform::json::Decoder& decoder) {
    return {decoder.container().decode<decltype(colors)>(CodingKeys::colors)};
}

void Parse::ParseColorsResponse::write(AtomicFileWriter& file, const platform::json::CodingContext& context) const {
    ObjectWriter writer(file, context);
    writer.appendEach(CodingKeys::colors, colors);
    writer.finish();
}

Parse::ParseTextStylesResponse Parse::ParseTextStylesResponse::decode(const platform::json::Decoder& decoder) {
    return {decoder.container().decode<decltype(textStyles)>(CodingKeys::textStyles)};
}

void Parse::ParseTextStylesResponse::write(AtomicFileWriter& file, const platform::json::CodingContext& context) const {
    ObjectWriter writer(file, context);
    writer.appendEach(CodingKeys::textStyles, textStyles);
    writer.finish();
}

Parse::OutputBody Parse::OutputBody::decode(const platform::json::Decoder& decoder) {
    return {decoder.container().decode<std::string>(CodingKeys::responseFilePath)};
}

void Parse::OutputBody::encode(platform::json::Encoder& encoder) const {
    encoder.container().encode(CodingKeys::responseFilePath, responseFilePath);
}

void Parse::setup(CLI::App& root) {
    auto command = std::make_shared<Parse>();
    auto subcommand = root.add_subcommand(std::string(commandName), std::string(abstract));
    CommandLineOptions::addPathArgument(*subcommand, "file-path", command->filePath);
    CommandLineOptions::addPathArgument(*subcommand, "unzip-path", command->unzipPath);
    CommandLineOptions::addPathArgument(*subcommand, "directives-path", command->directivesPath);
    CommandLineOptions::addPathArgument(*subcommand, "output-directory-path", command->outputDirectoryPath);
    CommandLineOptions::addRawValueOption(*subcommand, "--barrel-type", command->barrelKind);
    CommandLineOptions::addBooleanOption(*subcommand, "--keep-grouped-layer-names", command->keepGroupedLayerNames);
    CommandLineOptions::addBooleanOption(*subcommand, "--keep-grouped-symbol-names", command->keepGroupedSymbolNames);
    CommandLineOptions::addBooleanOption(*subcommand, "--use-symbol-instance-names", command->useSymbolInstanceNames);
    CommandLineOptions::addBooleanOption(*subcommand, "--convert-symbols-to-components",
                                         command->convertSymbolsToComponents);
    CommandLineOptions::addRawValueOption(*subcommand, "--import-sorting-type", command->importSortingKind);
    subcommand->callback([command] { command->run(); });
}

void Parse::run() const {
    CommandRun::perform(failurePrefix, [this](Logger& logger) {
        auto fileURL = std::filesystem::absolute(filePath);
        auto unzipURL = std::filesystem::absolute(unzipPath);
        auto directives = SketchDirectives::read(directivesPath);
        auto outputDirectoryURL = std::filesystem::absolute(outputDirectoryPath);
        auto responseOutputFileURL = outputDirectoryURL / responseFileName;
        platform::fs::createDirectories(outputDirectoryURL);
        parse(fileURL, unzipURL, directives, responseOutputFileURL, logger);
        Util::print(Output<OutputBody>{true, {responseOutputFileURL.string()}, logger.logs});
    });
}

QuarvelKit::QuarvelOptions Parse::converterOptions(std::string_view sketchVersion) const {
    using Options = QuarvelKit::QuarvelOptions;
    Options options = Options::ignoreLeftTextAlignment;
    if (keepGroupedLayerNames) {
        options.insert(Options::keepGroupedLayerNames);
    }
    if (keepGroupedSymbolNames) {
        options.insert(Options::keepGroupedSymbolNames);
    }
    if (useSymbolInstanceNames) {
        options.insert(Options::useSymbolInstanceNames);
    }
    if (barrelKind == BarrelKind::styleguide || convertSymbolsToComponents) {
        options.insert(Options::convertSymbolsToComponents);
    }
    if (compareNumerically(sketchVersion, sketchRoundColorsMinimumVersion) != std::weak_ordering::less) {
        options.insert(Options::roundColors);
    }
    return options;
}

QuarvelKit::QuarvelSortKind Parse::sortKind() const {
    switch (importSortingKind) {
    case ImportSortingKind::position:
        return QuarvelKit::QuarvelSortKind::position;
    case ImportSortingKind::layerList:
        return QuarvelKit::QuarvelSortKind::layerList;
    case ImportSortingKind::reverseLayerList:
        return QuarvelKit::QuarvelSortKind::reverseLayerList;
    case ImportSortingKind::name:
        return QuarvelKit::QuarvelSortKind::name;
    }
    platform::fatalError("Unknown import sorting kind");
}

std::optional<QuarvelKit::Path::Page> Parse::pageSelection(const SketchDirectives& directives) {
    const auto* artboards = directives.artboards();
    if (artboards == nullptr) {
        return std::nullopt;
    }
    if (artboards->pageIdentifiers && !artboards->pageIdentifiers->empty()) {
        return QuarvelKit::Path::Page::identifiers(firstMentions(*artboards->pageIdentifiers));
    }
    return QuarvelKit::Path::Page::all();
}

void Parse::parse(const std::filesystem::path& fileURL, const std::filesystem::path& unzipURL,
                  const SketchDirectives& directives, const std::filesystem::path& responseOutputFileURL,
                  Logger& logger) const {
    auto response = std::make_shared<const Response>(convert(fileURL, unzipURL, directives, logger));
    keepUntilExit(response);
    auto context = makeCodingContext(true);
    AtomicFileWriter file(responseOutputFileURL);
    std::visit([&file, &context](const auto& response) { response.write(file, context); }, *response);
    file.commit();
}

Parse::Response Parse::convert(const std::filesystem::path& fileURL, const std::filesystem::path& unzipURL,
                               const SketchDirectives& directives, Logger& logger) const {
    auto path =
        QuarvelKit::Path::make(QuarvelKit::DocumentKind::normal(), fileURL, unzipURL, pageSelection(directives));
    auto converter = std::make_shared<const Quarvel>(*path, std::vector<std::shared_ptr<const QuarvelKit::Path>>{},
                                                     artboardNames(directives),
                                                     converterOptions(directives.sketchVersion), sortKind());
    keepUntilExit(converter);
    if (const auto* artboards = directives.artboards()) {
        DocumentOverlapExpansion::requireModestExpansion(*converter, artboards->artboardIdentifiers, fileURL);
        return convertArtboards(*converter, *artboards, directives, logger);
    }
    if (std::holds_alternative<SketchDirectives::Colors>(directives.kind)) {
        return ParseColorsResponse{converter->colors()};
    }
    return ParseTextStylesResponse{converter->textStyles()};
}

} // namespace quarveltool
