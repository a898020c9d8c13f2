#include "QuarvelTool/Controllers/SketchTool.hpp"

#include "QuarvelTool/Constant.hpp"
#include "QuarvelTool/Extensions/NumberFormatter.hpp"
#include "QuarvelTool/Extensions/VersionComparison.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/OpenFileShortage.hpp"
#include "Platform/SignalCleanup.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <latch>
#include <memory>
#include <mutex>
#include <utility>

namespace quarveltool {

namespace {

using ExportRequest = SketchTool::ExportRequest;

constexpr std::string_view workDirectoryName = "sketchtool";

// A name that becomes a file or folder name in the output folder, or one entry of the tool's comma-separated
// item list, must stay exactly one of those.
bool isValidFileName(std::string_view name) {
    constexpr std::string_view forbiddenCharacters("/,\0", 3);
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(forbiddenCharacters) == std::string_view::npos;
}

void requireFileName(std::string_view name) {
    if (!isValidFileName(name)) {
        throw SketchTool::InvalidNameError(std::string(name));
    }
}

void requireFileNames(const std::vector<ExportRequest>& requests) {
    for (const auto& request : requests) {
        requireFileName(request.suffix);
        for (const auto& identifier : request.identifiers) {
            requireFileName(identifier.rawValue());
        }
    }
}

std::string joined(const std::set<ModelKit::Identifier>& identifiers) {
    std::string text;
    for (const auto& identifier : identifiers) {
        if (!text.empty()) {
            text += ',';
        }
        text += identifier.rawValue();
    }
    return text;
}

std::string numberText(double number) {
    return NumberFormatter::minOneFractionMaxThreeFractionDecimal.string(number);
}

// The tool names its images by export identifier; the asset matching looks for source identifiers.
std::string sourceIdentifier(std::string identifier,
                             const std::map<std::string, std::string>& exportIdentifierBySourceIdentifier) {
    for (const auto& [source, exportIdentifier] : exportIdentifierBySourceIdentifier) {
        if (exportIdentifier == identifier) {
            identifier = source;
        }
    }
    return identifier;
}

// The names of the formats present, in the order png, jpg, svg, pdf; the tool ends its images' names with them.
std::vector<std::string_view> formatNames(ExportRequest::Formats formats) {
    using Formats = ExportRequest::Formats;
    constexpr std::array<std::pair<Formats, std::string_view>, 4> names{
        {{Formats::png, "png"}, {Formats::jpg, "jpg"}, {Formats::svg, "svg"}, {Formats::pdf, "pdf"}}};
    std::vector<std::string_view> present;
    for (const auto& [member, name] : names) {
        if (formats.contains(member)) {
            present.push_back(name);
        }
    }
    return present;
}

struct Move {
    std::filesystem::path source;
    std::filesystem::path target;
};

// "<work folder>/<suffix>/E1@2x.png" becomes "<output folder>/S1@<suffix>.png".
std::filesystem::path finalPath(const std::filesystem::path& file, const std::filesystem::path& outputDirectory,
                                const std::map<std::string, std::string>& exportIdentifierBySourceIdentifier) {
    auto stem = file.stem().string();
    auto identifier = sourceIdentifier(stem.substr(0, stem.find('@')), exportIdentifierBySourceIdentifier);
    requireFileName(identifier);
    auto folderName = file.parent_path().filename().string();
    return outputDirectory / (identifier + "@" + folderName + file.extension().string());
}

// The final path of every image the requests ask for, named as the tool names them before the move.
std::vector<std::filesystem::path>
finalPaths(const std::vector<ExportRequest>& requests, const std::filesystem::path& outputDirectory,
           const std::map<std::string, std::string>& exportIdentifierBySourceIdentifier) {
    std::vector<std::filesystem::path> paths;
    for (const auto& request : requests) {
        for (const auto& identifier : request.identifiers) {
            for (auto name : formatNames(request.formats)) {
                auto renderedFile = std::filesystem::path(request.suffix) /
                                    (std::string(identifier.rawValue()) + "." + std::string(name));
                paths.push_back(finalPath(renderedFile, outputDirectory, exportIdentifierBySourceIdentifier));
            }
        }
    }
    return paths;
}

using FileType = std::filesystem::file_type;

FileType entryType(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    return entry.symlink_status(error).type();
}

// The entries of a folder that can be listed; none of one that cannot, unless that is for want of descriptors.
std::vector<std::filesystem::directory_entry> entriesOf(const std::filesystem::path& folder) {
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code error;
    std::filesystem::directory_iterator listing(folder, error);
    for (; !error && listing != std::filesystem::directory_iterator(); listing.increment(error)) {
        entries.push_back(*listing);
    }
    if (error) {
        platform::OpenFileShortage::throwIfShortage(error, "Listing the folder “" + folder.string() + "”");
        entries.clear();
    }
    // Warnings and the order of the moves must not depend on the file system's order.
    std::sort(entries.begin(), entries.end());
    return entries;
}

void warnAboutLeftover(const std::filesystem::path& path, const std::filesystem::path& workDirectory, Logger& logger) {
    logger.logWarning("Ignoring \u201C" + path.lexically_relative(workDirectory).string() + "\u201D left by sketchtool",
                      "Only regular files named by a layer and a requested format, directly in the folder of an export "
                      "scale, are exported images.");
}

// What the tool leaves in the work folder is read as input, not trusted: an image of this run is a regular file
// directly in the folder of a requested suffix, with the extension of a format requested there and a name that gives
// a valid identifier. Anything else (a link, a folder, a file further down or beside the suffix folders, a name that
// names nothing) is left where it is, with a warning, so that it can neither become an asset nor be renamed onto
// another image.
std::vector<Move> imageMoves(const std::filesystem::path& workDirectory, const std::vector<ExportRequest>& requests,
                             const std::filesystem::path& outputDirectory,
                             const std::map<std::string, std::string>& exportIdentifierBySourceIdentifier,
                             Logger& logger) {
    std::map<std::string, std::set<std::string>> extensionsBySuffix;
    for (const auto& request : requests) {
        for (auto name : formatNames(request.formats)) {
            extensionsBySuffix[request.suffix].insert("." + std::string(name));
        }
    }
    auto folders = entriesOf(workDirectory);
    if (folders.empty()) {
        throw platform::Error(std::string(Constant::fileManagerErrorDomain), -2,
                              "No files in directory " + workDirectory.string());
    }
    std::vector<Move> moves;
    for (const auto& folder : folders) {
        auto extensions = extensionsBySuffix.find(folder.path().filename().string());
        if (entryType(folder) != FileType::directory || extensions == extensionsBySuffix.end()) {
            warnAboutLeftover(folder.path(), workDirectory, logger);
            continue;
        }
        for (const auto& file : entriesOf(folder.path())) {
            auto stem = file.path().stem().string();
            auto identifier = sourceIdentifier(stem.substr(0, stem.find('@')), exportIdentifierBySourceIdentifier);
            if (entryType(file) != FileType::regular ||
                !extensions->second.contains(file.path().extension().string()) || !isValidFileName(identifier)) {
                warnAboutLeftover(file.path(), workDirectory, logger);
                continue;
            }
            moves.push_back({file.path(), finalPath(file.path(), outputDirectory, exportIdentifierBySourceIdentifier)});
        }
    }
    return moves;
}

// Removes what is at the path, a link itself rather than what it points to; nothing there is no failure.
void removeIfPresent(const std::filesystem::path& path) {
    if (platform::fs::isOccupied(path)) {
        platform::fs::removeItem(path);
    }
}

// A folder of its own inside the work folder, named apart from every folder the tool rendered into. It is made under
// the clean-up's lock: a signal removing the work folder meanwhile would otherwise leave the folder made after it
// looked inside.
std::filesystem::path makeFolderForEarlierImages(const std::filesystem::path& workDirectory) {
    std::string pattern = (workDirectory / "earlier-XXXXXX").string();
    platform::SignalCleanup::change([&pattern, &workDirectory] {
        if (::mkdtemp(pattern.data()) == nullptr) {
            int error = errno;
            throw platform::FileError(platform::FileError::Code::writeFailed,
                                      "Creating a folder in “" + workDirectory.string() +
                                          "” failed: " + std::strerror(error),
                                      workDirectory.string());
        }
    });
    return pattern;
}

// Puts this run's images in place of the earlier images under the names this run renders; an earlier image under a
// name this run did not render goes as well, so that it is not taken for this run's image. The earlier images wait in
// the work folder, and come back should a failure or a signal end the command before it keeps its output. A second
// image under one name, or an image under a name that was not asked for where a file lies, fails the export.
void replaceImages(const std::vector<Move>& moves, const std::vector<std::filesystem::path>& imagesOfThisRun,
                   const std::filesystem::path& workDirectory) {
    auto earlierImages = makeFolderForEarlierImages(workDirectory);
    std::set<std::filesystem::path> namesToReplace(imagesOfThisRun.begin(), imagesOfThisRun.end());
    for (const auto& move : moves) {
        if (namesToReplace.erase(move.target) == 1) {
            platform::SignalCleanup::replace(move.target, move.source, earlierImages / move.target.filename());
            continue;
        }
        platform::SignalCleanup::make([&move] {
            platform::fs::moveItem(move.source, move.target);
            return move.target;
        });
    }
    for (const auto& name : namesToReplace) {
        platform::SignalCleanup::replace(name, std::nullopt, earlierImages / name.filename());
    }
}

// The export runs of one chunk, awaited together. A run that failed only leaves its images out, so its result is not
// looked at; a run that never ran, for want of memory to start it or to hold its outputs, fails the export once the
// chunk's other runs have ended.
class ExportRuns {
public:
    explicit ExportRuns(std::ptrdiff_t count) : remaining_(count) {}

    void ended(const std::exception_ptr& error) {
        if (error && !isProcessFailure(error)) {
            std::lock_guard lock(mutex_);
            if (!failure_) {
                failure_ = error;
            }
        }
        remaining_.count_down();
    }

    void wait() {
        remaining_.wait();
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    static bool isProcessFailure(const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const ProcessManagerError&) {
            return true;
        } catch (...) {
            return false;
        }
    }

    std::latch remaining_;
    std::mutex mutex_;
    std::exception_ptr failure_;
};

} // namespace

std::string SketchTool::ExportRequest::Formats::description() const {
    std::string text;
    for (auto name : formatNames(*this)) {
        if (!text.empty()) {
            text += ',';
        }
        text += name;
    }
    return text;
}

SketchTool::InvalidNameError::InvalidNameError(const std::string& name)
    : platform::Error(std::string(Constant::reverseDNSPrefix) + ".osx.errorDomain.SketchTool", 1,
                      "The name “" + name +
                          "” cannot name an exported image: it must not be empty, “.” or “..”, nor contain “/”, "
                          "“,” or a NUL character.") {}

SketchTool::SketchTool(std::string path, std::string processTag, ProcessManager& processManager)
    : path_(std::move(path)), processTag_(std::move(processTag)), processManager_(processManager) {}

SketchTool::~SketchTool() {
    processManager_.interruptProcesses(processTag_);
}

std::string SketchTool::launch(const std::vector<std::string>& arguments) {
    return processManager_.launchProcess(path_, arguments, platform::QualityOfService::userInitiated,
                                         platform::Operation::QueuePriority::normal, processTag_);
}

std::string SketchTool::run(const std::string& actionIdentifier, const std::string& pluginPath, bool activatingSketch,
                            const std::string& context) {
    std::vector<std::string> arguments{"run", pluginPath, actionIdentifier, "--context=" + context};
    if (!activatingSketch) {
        arguments.emplace_back("--without-activating");
    }
    return launch(arguments);
}

void SketchTool::detach(const std::filesystem::path& fileURL, const std::filesystem::path& outputFileURL) {
    launch({"detach", fileURL.string(), "--output=" + outputFileURL.string()});
}

std::vector<std::string> SketchTool::exportArguments(const ExportRequest& request, bool cropsAllowed, double jpgQuality,
                                                     const std::filesystem::path& workDirectory) const {
    std::vector<std::string> arguments{"export",
                                       "layers",
                                       "--items=" + joined(request.identifiers),
                                       "--formats=" + request.formats.description(),
                                       "--scales=" + numberText(request.scale),
                                       "--compression=" + numberText(jpgQuality),
                                       "--use-id-for-name=YES"};
    if (cropsAllowed && request.shouldCrop) {
        arguments.emplace_back("--cropped=YES");
    }
    arguments.push_back("--output=" + (workDirectory / request.suffix).string());
    arguments.push_back(request.path);
    return arguments;
}

void SketchTool::runExports(const std::vector<ExportRequest>& requests, bool cropsAllowed, double jpgQuality,
                            const std::filesystem::path& workDirectory) {
    for (std::size_t first = 0; first < requests.size(); first += exportChunkSize) {
        auto end = std::min(first + exportChunkSize, requests.size());
        auto runs = std::make_shared<ExportRuns>(static_cast<std::ptrdiff_t>(end - first));
        for (auto index = first; index < end; ++index) {
            try {
                processManager_.launchProcess(
                    path_, exportArguments(requests[index], cropsAllowed, jpgQuality, workDirectory),
                    platform::QualityOfService::userInitiated, platform::Operation::QueuePriority::normal, processTag_,
                    [runs](auto, std::exception_ptr error) { runs->ended(error); });
            } catch (...) {
                runs->ended(std::current_exception());
            }
        }
        runs->wait();
    }
}

std::filesystem::path SketchTool::workDirectory(const std::filesystem::path& outputDirectoryURL) {
    return outputDirectoryURL / workDirectoryName;
}

void SketchTool::exportLayers(const std::vector<ExportRequest>& requests, std::string_view version, double jpgQuality,
                              const std::filesystem::path& outputDirectoryURL,
                              const std::map<std::string, std::string>& exportIdentifierBySourceIdentifier,
                              Logger& logger) {
    requireFileNames(requests);
    auto imagesOfThisRun = finalPaths(requests, outputDirectoryURL, exportIdentifierBySourceIdentifier);
    platform::SignalCleanup::createDirectories(outputDirectoryURL);
    platform::SignalCleanup::UndoOnFailure restoresTheOutputFolderOnFailure;
    auto workDirectoryURL = workDirectory(outputDirectoryURL);
    // The work folder is this object's own scratch space: one left by an earlier run that was killed holds the images
    // that run rendered and the earlier images it had taken out of the output folder, which go with it.
    platform::SignalCleanup::makeTemporary([&workDirectoryURL] {
        removeIfPresent(workDirectoryURL);
        platform::fs::createDirectories(workDirectoryURL);
        return workDirectoryURL;
    });

    bool cropsAllowed = compareNumerically(version, cropExportsMinimumVersion) != std::weak_ordering::less;
    runExports(requests, cropsAllowed, jpgQuality, workDirectoryURL);

    auto moves = imageMoves(workDirectoryURL, requests, outputDirectoryURL, exportIdentifierBySourceIdentifier, logger);
    replaceImages(moves, imagesOfThisRun, workDirectoryURL);
}

} // namespace quarveltool
