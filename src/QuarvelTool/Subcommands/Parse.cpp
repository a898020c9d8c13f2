#include "QuarvelTool/Subcommands/Parse.hpp"

#include "QuarvelTool/Extensions/AtomicFileWriter.hpp"
#include "QuarvelTool/Extensions/CommandLineOptions.hpp"
#include "QuarvelTool/Extensions/DocumentMemoryBound.hpp"
#include "QuarvelTool/Extensions/DocumentOverlapExpansion.hpp"
#include "QuarvelTool/Extensions/FileManager.hpp"
#include "QuarvelTool/Extensions/JSONCoding.hpp"
#include "QuarvelTool/Extensions/Util.hpp"
#include "QuarvelTool/Extensions/VersionComparison.hpp"
#include "QuarvelTool/Logger.hpp"
#include "QuarvelTool/Models/Output.hpp"
#include "QuarvelTool/Models/SketchDirectives.hpp"
#include "QuarvelTool/Subcommands/CommandRun.hpp"

#include "ModelKit/Design/Snapshot.hpp"
#include "Platform/FatalError.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Json/Writer.hpp"
#include "Platform/MemoryBound.hpp"
#include "Platform/SignalCleanup.hpp"
#include "QuarvelKit/Quarvel.hpp"

#include <CLI/App.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <new>
#include <typeinfo>
#include <unordered_set>

namespace quarveltool {

namespace {

using QuarvelKit::Quarvel;

// A parse is the last work of its process, so the converter with its document and most converted collections are
// left for the process's end to reclaim all at once: freeing them object by object would cost time for nothing (the
// converter alone 1.9% of the instructions of a parse of PricelineOne). They stay reachable from here, so a leak
// checker sees no leak. Only the run knows it is the last work, so only the run keeps them.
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

// The converter passes over requested layers that are missing or could not be read; each of them is named here so
// that a partial result never looks complete.
void warnAboutMissingArtboards(const std::vector<std::string>& artboardIdentifiers,
                               const std::vector<std::shared_ptr<ModelKit::VersionCollection>>& versionCollections,
                               Logger& logger) {
    std::unordered_set<std::string> converted;
    for (const auto& collection : versionCollections) {
        if (collection->sourceIdentifier) {
            converted.emplace(collection->sourceIdentifier->rawValue());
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

// Writes one JSON object member by member, in the order they are appended, through a buffer of modest size. At most
// `limit` bytes are written: text that would pass it fails with a platform::json::TextLimitError before it is
// written or held (the buffer is kept within what is left).
class ObjectWriter {
public:
    ObjectWriter(AtomicFileWriter& file, const platform::json::CodingContext& context, std::size_t limit)
        : file_(file), context_(context), limit_(limit) {
        buffer_.limitSize(limit);
    }

    template <class T> void append(std::string_view key, const T& value) {
        appendKey(key);
        appendEncoded(value);
    }

    template <class Element> void appendEach(std::string_view key, const std::vector<Element>& elements) {
        beginArray(key);
        for (const auto& element : elements) {
            appendElement(element);
        }
        endArray();
    }

    void beginArray(std::string_view key) {
        appendKey(key);
        appendText("[");
        hasElements_ = false;
    }

    // Each element is encoded on its own, straight into the buffer, which is written out once it is full.
    template <class T> void appendElement(const T& element) {
        if (hasElements_) {
            appendText(",");
        }
        hasElements_ = true;
        appendEncoded(element);
    }

    void endArray() { appendText("]"); }

    // The bytes appended so far.
    std::size_t size() const { return flushedSize_ + buffer_.size(); }
    // The bytes that may still be appended.
    std::size_t sizeLeft() const { return limit_ - std::min(limit_, size()); }

    void finish() {
        appendText("}");
        file_.write(buffer_.text());
        buffer_.clear();
    }

private:
    // Small, so that the buffer's pages are filled again for each piece of the output rather than fresh ones being
    // faulted in for all of it.
    static constexpr std::size_t flushSize = 64 << 10;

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
            flushedSize_ += buffer_.size();
            buffer_.clear();
            buffer_.limitSize(limit_ - flushedSize_);
        }
    }

    AtomicFileWriter& file_;
    const platform::json::CodingContext& context_;
    std::size_t limit_;
    platform::json::TextBuffer buffer_;
    std::size_t flushedSize_ = 0;
    bool hasMembers_ = false;
    bool hasElements_ = false;
};

// What the output has been made of, part by part, for a refusal of its size to name the largest part: each part
// written, and the part being made when the output passes its budget, which would take at least what was left of it.
// Of the screens and components, the names of their pages are told apart from the rest.
class OutputParts {
public:
    using Part = std::size_t DocumentOutputBudget::Parts::*;

    // The output goes on with the part, `written` bytes into it.
    void begin(Part part, std::size_t written) {
        parts_.*current_ += written - start_;
        current_ = part;
        start_ = written;
    }

    // A screen or component converted, to be written with the name of its page.
    void addCollection(const ModelKit::VersionCollection& collection) {
        const auto& sourceFile = collection.latestVersion()->snapshot()->sourceFile;
        if (sourceFile && sourceFile->pageName) {
            pageNames_ += sourceFile->pageName->size();
        }
    }

    DocumentOutputBudget::Parts atLimit(std::size_t limit) const {
        auto parts = parts_;
        parts.*current_ += limit - std::min(limit, start_);
        parts.pageNames = std::min(pageNames_, parts.layers);
        parts.layers -= parts.pageNames;
        return parts;
    }

private:
    DocumentOutputBudget::Parts parts_;
    Part current_ = &DocumentOutputBudget::Parts::layers;
    std::size_t start_ = 0;
    std::size_t pageNames_ = 0;
};

// Converted collections are left for the process's end to reclaim, like the document, while the text they were
// written as stays within a quarter of the document's JSON: freeing them object by object costs time, and most
// documents write far less than they read. Past that each one is let go as soon as it is written, so that no more
// than one collection's layers are added at a time: overlapping page layers are copied into every artboard they
// overlap, and a stack of artboards holds far more layers than its document.
class CollectionRelease {
public:
    explicit CollectionRelease(std::uintmax_t documentJsonBytes) : keptTextLeft_(documentJsonBytes / 4) {}

    void afterWriting(Quarvel::PageLevelConversion& conversion, std::size_t position, std::size_t textBytes) {
        if (textBytes <= keptTextLeft_) {
            keptTextLeft_ -= textBytes;
            keepUntilExit(conversion.versionCollections()[position]);
        }
        conversion.release(position);
    }

private:
    std::uintmax_t keptTextLeft_;
};

// Writes the screens, then the components, each in the converter's order within its own list; each is converted
// just before it is written.
template <class Collection>
void writeConvertedCollections(ObjectWriter& writer, std::string_view key, Quarvel::PageLevelConversion& conversion,
                               CollectionRelease& release, OutputParts& parts) {
    writer.beginArray(key);
    const auto& collections = conversion.versionCollections();
    for (std::size_t position = 0; position < collections.size(); ++position) {
        if (!collections[position] || typeid(*collections[position]) != typeid(Collection)) {
            continue;
        }
        conversion.convert(position);
        parts.addCollection(*collections[position]);
        auto start = writer.size();
        writer.appendElement(std::static_pointer_cast<Collection>(collections[position]));
        release.afterWriting(conversion, position, writer.size() - start);
    }
    writer.endArray();
}

void checkCollectionKinds(const std::vector<std::shared_ptr<ModelKit::VersionCollection>>& versionCollections) {
    for (const auto& collection : versionCollections) {
        const auto& classKind = typeid(*collection);
        if (classKind != typeid(ModelKit::Screen) && classKind != typeid(ModelKit::Component)) {
            platform::fatalError("Parsing `classKind` failed with unexpected `VersionCollection` subclass");
        }
    }
}

void writeArtboards(const Quarvel& converter, Quarvel::PageLevelConversion& conversion, CollectionRelease release,
                    AtomicFileWriter& file, const platform::json::CodingContext& context, std::size_t limit,
                    OutputParts& parts) {
    using Keys = Parse::ParseArtboardsResponse::CodingKeys;
    ObjectWriter writer(file, context, limit);
    writeConvertedCollections<ModelKit::Screen>(writer, Keys::screens, conversion, release, parts);
    writeConvertedCollections<ModelKit::Component>(writer, Keys::components, conversion, release, parts);
    parts.begin(&DocumentOutputBudget::Parts::colors, writer.size());
    auto colors = converter.colors(writer.sizeLeft());
    writer.appendEach(Keys::colors, colors);
    parts.begin(&DocumentOutputBudget::Parts::textStyles, writer.size());
    auto textStyles = converter.textStyles(writer.sizeLeft());
    writer.appendEach(Keys::textStyles, textStyles);
    // The symbols behind the layers and the layers' export identifiers.
    parts.begin(&DocumentOutputBudget::Parts::layers, writer.size());
    writer.appendEach(Keys::virtualComponents, conversion.virtualComponents());
    writer.append(Keys::exportIdentifierBySourceIdentifier, conversion.exportIdentifierBySourceIdentifier());
    writer.finish();
}

// Commits the output of a conversion that stayed within its memory bound. An allocation that cannot throw may have
// found the heap past the bound with nothing failing, its caller doing without the memory (a sort without its buffer):
// the output is refused all the same, with the bound's own failure, which ends the bound's wait for it, so that what
// the unwinding allocates (a destructor, say) is not refused in turn.
void commitWithinBound(AtomicFileWriter& file, const platform::MemoryBound& memoryBound) {
    if (memoryBound.isPassed()) {
        platform::MemoryBound::failAllocation();
    }
    file.commitAsLastStep();
}

// Writes the response the directives ask for, of at most `limit` bytes, telling the parts apart as it goes.
void writeResponse(const Quarvel& converter, const SketchDirectives& directives, const std::filesystem::path& fileURL,
                   const std::filesystem::path& responseOutputFileURL, std::size_t limit,
                   const platform::MemoryBound& memoryBound, OutputParts& parts, Logger& logger) {
    auto context = makeCodingContext(true);
    if (const auto* artboards = directives.artboards()) {
        auto conversion = converter.pageLevelConversion(artboards->artboardIdentifiers, directives.shareIdentifier,
                                                        directives.sourceFileName, limit);
        DocumentOverlapExpansion::requireModestExpansion(converter, conversion, fileURL, limit);
        checkCollectionKinds(conversion.versionCollections());
        warnAboutMissingArtboards(artboards->artboardIdentifiers, conversion.versionCollections(), logger);
        auto file = AtomicFileWriter::makeForCommandOutput(responseOutputFileURL);
        writeArtboards(converter, conversion, CollectionRelease(converter.defaultSource().jsonBytes()), *file, context,
                       limit, parts);
        commitWithinBound(*file, memoryBound);
        return;
    }
    auto file = AtomicFileWriter::makeForCommandOutput(responseOutputFileURL);
    if (std::holds_alternative<SketchDirectives::Colors>(directives.kind)) {
        parts.begin(&DocumentOutputBudget::Parts::colors, 0);
        Parse::ParseColorsResponse{converter.colors(limit)}.write(*file, context, limit);
    } else {
        parts.begin(&DocumentOutputBudget::Parts::textStyles, 0);
        Parse::ParseTextStylesResponse{converter.textStyles(limit)}.write(*file, context, limit);
    }
    commitWithinBound(*file, memoryBound);
}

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

Parse::ParseColorsResponse Parse::ParseColorsResponse::decode(const platform::json::Decoder& decoder) {
    return {decoder.container().decode<decltype(colors)>(CodingKeys::colors)};
}

void Parse::ParseColorsResponse::write(AtomicFileWriter& file, const platform::json::CodingContext& context,
                                       std::size_t limit) const {
    ObjectWriter writer(file, context, limit);
    writer.appendEach(CodingKeys::colors, colors);
    writer.finish();
}

Parse::ParseTextStylesResponse Parse::ParseTextStylesResponse::decode(const platform::json::Decoder& decoder) {
    return {decoder.container().decode<decltype(textStyles)>(CodingKeys::textStyles)};
}

void Parse::ParseTextStylesResponse::write(AtomicFileWriter& file, const platform::json::CodingContext& context,
                                           std::size_t limit) const {
    ObjectWriter writer(file, context, limit);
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
        auto fileURL = FileManager::absolutePath(filePath);
        // An unusable folder fails as a missing one does, at its first file.
        auto unzipURL = FileManager::absolutePath(unzipPath, QuarvelKit::Path::documentPathComponent);
        auto directives = SketchDirectives::read(directivesPath);
        auto outputDirectoryURL = FileManager::absolutePath(outputDirectoryPath);
        auto responseOutputFileURL = outputDirectoryURL / responseFileName;
        platform::SignalCleanup::createDirectories(outputDirectoryURL);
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
    auto converter = makeConverter(fileURL, unzipURL, directives);
    keepUntilExit(converter);
    auto jsonBytes = converter->defaultSource().jsonBytes();
    auto limit = outputBound.allowedFor(jsonBytes);
    OutputParts parts;
    platform::MemoryBound memoryBound(
        DocumentMemoryBound::boundFor(platform::MemoryBound::heapInUse(), limit, memoryAllowance));
    // A refusal is made with the memory that takes: the bound ends first, passed or not, whether or not an allocation
    // has failed for it yet.
    try {
        writeResponse(*converter, directives, fileURL, responseOutputFileURL, limit, memoryBound, parts, logger);
    } catch (const platform::json::TextLimitError&) {
        memoryBound.end();
        throw DocumentOutputBudget::refusal(fileURL, limit, jsonBytes, parts.atLimit(limit));
    } catch (const std::bad_alloc&) {
        memoryBound.end();
        // Whatever failed for want of memory once the bound was passed failed because of it.
        if (memoryBound.isPassed()) {
            throw DocumentMemoryBound::refusal(fileURL, memoryBound.bytes(), jsonBytes);
        }
        throw;
    }
}

std::shared_ptr<const QuarvelKit::Quarvel> Parse::makeConverter(const std::filesystem::path& fileURL,
                                                                const std::filesystem::path& unzipURL,
                                                                const SketchDirectives& directives) const {
    auto path =
        QuarvelKit::Path::make(QuarvelKit::DocumentKind::normal(), fileURL, unzipURL, pageSelection(directives));
    auto converter = std::make_shared<const Quarvel>(*path, std::vector<std::shared_ptr<const QuarvelKit::Path>>{},
                                                     artboardNames(directives),
                                                     converterOptions(directives.sketchVersion), sortKind());
    return converter;
}

} // namespace quarveltool
