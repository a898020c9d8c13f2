#include "QuarvelTool/Subcommands/Dump.hpp"

#include "QuarvelTool/Constant.hpp"
#include "QuarvelTool/Controllers/SketchTool.hpp"
#include "QuarvelTool/Controllers/TindrelSketchPluginController.hpp"
#include "QuarvelTool/Extensions/ArchiveCopy.hpp"
#include "QuarvelTool/Extensions/CommandLineOptions.hpp"
#include "QuarvelTool/Extensions/DocumentArchive.hpp"
#include "QuarvelTool/Extensions/FileManager.hpp"
#include "QuarvelTool/Extensions/Util.hpp"
#include "QuarvelTool/Extensions/VersionComparison.hpp"
#include "QuarvelTool/Models/Output.hpp"
#include "QuarvelTool/Models/RefusedArchiveError.hpp"
#include "QuarvelTool/Models/RefusedDocumentError.hpp"
#include "QuarvelTool/Models/SketchDirectives.hpp"
#include "QuarvelTool/Subcommands/CommandRun.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/SignalCleanup.hpp"
#include "Platform/Uuid.hpp"

#include <CLI/App.hpp>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace quarveltool {

namespace {

constexpr std::string_view sketchExtension = ".sketch";
constexpr std::string_view unzipExtension = ".unzip";

bool isBelow(std::string_view version, std::string_view threshold) {
    return compareNumerically(version, threshold) == std::weak_ordering::less;
}

std::filesystem::path uniqueEntry(const std::filesystem::path& folder, std::string_view extension) {
    return folder / (platform::makeUuidString() + std::string(extension));
}

// The temporary folder and the missing folders above it, which a signal removes with the rest of the run's changes; one
// that cannot be made is named with the reason, as one that cannot be written is.
void createTemporaryFolder(const std::filesystem::path& folder, const std::filesystem::path& document) {
    try {
        platform::SignalCleanup::createDirectories(folder);
    } catch (const platform::fs::FolderCreationError& error) {
        archive::failMakingFolder(document, folder, error);
    }
}

// The unpacked document is for this user's later runs only, which list, read and remove it whatever the user's mask
// of modes.
void createPrivateFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 || ::chmod(folder.c_str(), 0700) != 0) {
        int error = errno;
        throw platform::FileError(
            error == EEXIST ? platform::FileError::Code::fileExists : platform::FileError::Code::writeFailed,
            "Creating the folder “" + folder.string() + "” failed: " + std::strerror(error), folder.string());
    }
}

// A folder that unzip could not fill is of no use to anybody, so it goes, whether a failure or a signal ends the
// unpacking.
void unzipDocument(const DocumentArchive& archive, const std::filesystem::path& unzipFolder) {
    platform::SignalCleanup::UndoOnFailure removesThePartialFolder;
    platform::SignalCleanup::make([&unzipFolder] {
        createPrivateFolder(unzipFolder);
        return unzipFolder;
    });
    archive.unzip(unzipFolder);
}

// Documents saved before Sketch 43 are SQLite databases, which unzip can only call a broken archive. Only the members
// parse reads are extracted, from the private copy of what unzip reads that the archive check makes as it reads the
// document; a refusal of the check names its rule in the log.
std::filesystem::path unpackDocument(const std::filesystem::path& sketchFile,
                                     const std::filesystem::path& temporaryDirectoryURL, Logger& logger) {
    DocumentArchive archive(sketchFile, temporaryDirectoryURL, UnzipSelection::documentMembers());
    if (archive.isSQLiteDatabase()) {
        throw RefusedDocumentError(sketchFile, "was saved by a Sketch version before 43, as an SQLite database rather "
                                               "than a zip archive. Open it in a newer Sketch and save it again.");
    }
    auto unzipFolder = uniqueEntry(temporaryDirectoryURL, unzipExtension);
    try {
        archive.check(DocumentArchiveExpansion::bound);
        unzipDocument(archive, unzipFolder);
    } catch (const RefusedArchiveError& refusal) {
        logger.logError(refusal.report(), "");
        throw;
    }
    return unzipFolder;
}

// The detached document that Sketch writes under a new name, listed before the run starts: a signal ends the run
// before the clean-up, which then removes whatever part of the document it wrote.
std::filesystem::path newDetachedDocument(const std::filesystem::path& temporaryDirectoryURL) {
    auto document = uniqueEntry(temporaryDirectoryURL, sketchExtension);
    platform::SignalCleanup::reserve(document);
    return document;
}

std::optional<std::filesystem::path> temporaryDocumentPath(const SketchDirectives& directives) {
    auto url = directives.documentTemporaryFileURL();
    if (!url) {
        return std::nullopt;
    }
    return std::filesystem::path(url->path());
}

} // namespace

void Dump::DetachMethod::encode(platform::json::Encoder& encoder) const {
    encoder.encode(kind);
}

void Dump::OutputBody::Metadata::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::sketchVersion, sketchVersion);
    keys.encode(CodingKeys::detachMethod, detachMethod);
}

void Dump::OutputBody::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::filePath, filePath);
    keys.encode(CodingKeys::sourceFilePath, sourceFilePath);
    keys.encode(CodingKeys::unzipPath, unzipPath);
    keys.encode(CodingKeys::metadata, metadata);
}

void Dump::setup(CLI::App& root) {
    auto command = std::make_shared<Dump>();
    auto subcommand = root.add_subcommand(std::string(commandName), std::string(abstract));
    CommandLineOptions::addPathArgument(*subcommand, "temporary-directory-path", command->temporaryDirectoryPath);
    CommandLineOptions::addPathArgument(*subcommand, "directives-path", command->directivesPath);
    CommandLineOptions::addBooleanOption(*subcommand, "--use-symbol-instance-names", command->useSymbolInstanceNames);
    subcommand->callback([command] { command->run(); });
}

void Dump::run() const {
    // The SketchTool lives inside the work, so it is released, interrupting its children, before a failure is
    // reported and after the success envelope is printed.
    CommandRun::perform(failurePrefix, [this](Logger& logger) {
        auto temporaryDirectoryURL = FileManager::absolutePath(temporaryDirectoryPath);
        auto directives = SketchDirectives::read(directivesPath);
        SketchTool sketchTool(directives.sketchtoolURL().path(), platform::makeUuidString());
        auto body = dump(temporaryDirectoryURL, directives, sketchTool, useSymbolInstanceNames, logger);
        // The unpacked document is complete: from here on a signal leaves it.
        platform::SignalCleanup::keepAll();
        Util::print(Output<OutputBody>{true, std::move(body), logger.logs});
    });
}

Dump::OutputBody Dump::dump(const std::filesystem::path& temporaryDirectoryURL, const SketchDirectives& directives,
                            SketchTool& sketchTool, bool useSymbolInstanceNames, Logger& logger) {
    auto method = detachMethod(directives);
    // The paths of the directives that the run uses fail here, before anything is made, when they name no place.
    std::filesystem::path documentPath = directives.documentFileURL().path();
    auto temporaryDocument = method.kind == DetachMethod::Kind::none ? std::nullopt : temporaryDocumentPath(directives);
    createTemporaryFolder(temporaryDirectoryURL, documentPath);
    auto sketchFile = documentPath;
    if (method.kind == DetachMethod::Kind::sketchtool) {
        sketchFile = detachWithSketchTool(temporaryDirectoryURL, temporaryDocument.value_or(documentPath), sketchTool);
    } else if (method.kind == DetachMethod::Kind::tindrel) {
        sketchFile = detachWithTindrel(temporaryDirectoryURL, documentPath, temporaryDocument,
                                       method.artboardIdentifiers, sketchTool, useSymbolInstanceNames, logger);
    }

    auto unzipFolder = unpackDocument(sketchFile, temporaryDirectoryURL, logger);
    return {sketchFile.string(),
            documentPath.string(),
            unzipFolder.string(),
            {directives.sketchVersion, std::move(method)}};
}

Dump::DetachMethod Dump::detachMethod(const SketchDirectives& directives) {
    auto artboards = directives.artboards();
    if (artboards == nullptr) {
        return DetachMethod::none();
    }
    if (!isBelow(directives.sketchVersion, minimumSketchtoolDetachVersion)) {
        return DetachMethod::sketchtool();
    }
    if (!isBelow(directives.sketchVersion, sketchDetachSymbolInstancesMinimumVersion)) {
        return DetachMethod::tindrel(artboards->artboardIdentifiers);
    }
    return DetachMethod::none();
}

std::filesystem::path Dump::detachWithSketchTool(const std::filesystem::path& temporaryDirectoryURL,
                                                 const std::filesystem::path& input, SketchTool& sketchTool) {
    auto output = newDetachedDocument(temporaryDirectoryURL);
    sketchTool.detach(input, output);
    return output;
}

std::filesystem::path Dump::detachWithTindrel(const std::filesystem::path& temporaryDirectoryURL,
                                              const std::filesystem::path& documentPath,
                                              const std::optional<std::filesystem::path>& temporaryDocument,
                                              const std::vector<std::string>& artboardIdentifiers,
                                              SketchTool& sketchTool, bool useSymbolInstanceNames, Logger& logger) {
    auto output = newDetachedDocument(temporaryDirectoryURL);
    try {
        TindrelSketchPluginController::version(TindrelSketchPluginController::applicationSupportPath());
    } catch (const TindrelSketchPluginController::InstallError&) {
        TindrelSketchPluginController::install();
    }
    return TindrelSketchPluginController::detachSymbolInstances(
        documentPath, output, temporaryDocument, artboardIdentifiers, sketchTool, useSymbolInstanceNames, logger);
}

} // namespace quarveltool
