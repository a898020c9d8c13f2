#pragma once

#include "QuarvelTool/Controllers/ProcessManager.hpp"
#include "QuarvelTool/Logger.hpp"

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Error.hpp"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quarveltool {

// Drives Sketch's command-line tool: runs a plugin action, detaches the symbol instances of a document, and exports
// layers as images under the names the asset matching expects. Every child it starts carries its process tag, and
// releasing it interrupts those still running.
class SketchTool {
public:
    struct ExportRequest {
        // An option set of image formats.
        class Formats {
        public:
            constexpr Formats() = default;
            constexpr explicit Formats(int rawValue) : rawValue_(rawValue) {}

            static const Formats png;
            static const Formats jpg;
            static const Formats svg;
            static const Formats pdf;

            constexpr int rawValue() const { return rawValue_; }
            constexpr bool isEmpty() const { return rawValue_ == 0; }
            constexpr bool contains(Formats member) const { return (rawValue_ & member.rawValue_) == member.rawValue_; }
            constexpr Formats operator|(Formats other) const { return Formats(rawValue_ | other.rawValue_); }
            constexpr Formats operator&(Formats other) const { return Formats(rawValue_ & other.rawValue_); }
            constexpr bool operator==(const Formats&) const = default;

            // The names of the members present, in the order png, jpg, svg, pdf, joined with ",": "png,pdf".
            std::string description() const;

        private:
            int rawValue_ = 0;
        };

        // The layers exported by one run.
        std::set<ModelKit::Identifier> identifiers;
        double scale = 1;
        Formats formats;
        // Names the run's folder, and ends the names of its images.
        std::string suffix;
        // The Sketch document to export from.
        std::string path;
        // Asks for images cropped to their content.
        bool shouldCrop = false;
    };

    // A layer identifier or folder suffix that would name a file outside the output folder, or other layers in
    // the tool's item list.
    class InvalidNameError : public platform::Error {
    public:
        explicit InvalidNameError(const std::string& name);
    };

    SketchTool(std::string path, std::string processTag, ProcessManager& processManager = ProcessManager::shared());
    // Interrupts every child still carrying the process tag, so none outlives the command that started it.
    ~SketchTool();
    SketchTool(const SketchTool&) = delete;
    SketchTool& operator=(const SketchTool&) = delete;

    const std::string& path() const { return path_; }
    const std::string& processTag() const { return processTag_; }

    // Runs the plugin's action with the JSON context and returns what the run printed to standard output.
    std::string run(const std::string& actionIdentifier, const std::string& pluginPath, bool activatingSketch,
                    const std::string& context);
    // Writes a copy of the document, its symbol instances detached, to the output file.
    void detach(const std::filesystem::path& fileURL, const std::filesystem::path& outputFileURL);
    // Renders every request, four runs at a time, into the work folder inside the output folder, and puts the images
    // into the output folder, each named by its layer's source identifier, "@", its request's suffix and its
    // extension. Before rendering it removes the work folder an earlier run left; an earlier file under a name this
    // run renders is replaced only once rendering is over, so the folder serves any number of runs. A run that fails
    // only leaves its images out; a run that cannot be started for want of memory or process slots (std::bad_alloc),
    // no file at all in the work folder, an invalid requested name, or two images of this run under one name fail the
    // export. Only regular files directly in a requested suffix's folder, named by a valid identifier and a requested
    // format, are moved; anything else the tool left is passed over with a warning.
    // Every change is listed in platform::SignalCleanup: the output folder when this creates it, the work folder, and
    // each image put in place of an earlier file, which waits in the work folder meanwhile. A signal ending the process
    // before the command keeps its output, or a failure of the export, undoes them all (a failed export keeps an
    // output folder it created), so that every name holds its earlier file again; keeping the output removes the work
    // folder with the earlier files.
    void exportLayers(const std::vector<ExportRequest>& requests, std::string_view version, double jpgQuality,
                      const std::filesystem::path& outputDirectoryURL,
                      const std::map<std::string, std::string>& exportIdentifierBySourceIdentifier, Logger& logger);

    // The folder inside the output folder where the runs render and earlier images wait until the command keeps its
    // output; nothing in it is an image of the export.
    static std::filesystem::path workDirectory(const std::filesystem::path& outputDirectoryURL);

private:
    static constexpr std::string_view cropExportsMinimumVersion = "2025";
    static constexpr std::size_t exportChunkSize = 4;

    std::string launch(const std::vector<std::string>& arguments);
    std::vector<std::string> exportArguments(const ExportRequest& request, bool cropsAllowed, double jpgQuality,
                                             const std::filesystem::path& workDirectory) const;
    void runExports(const std::vector<ExportRequest>& requests, bool cropsAllowed, double jpgQuality,
                    const std::filesystem::path& workDirectory);

    std::string path_;
    std::string processTag_;
    ProcessManager& processManager_;
};

inline constexpr SketchTool::ExportRequest::Formats SketchTool::ExportRequest::Formats::png{1};
inline constexpr SketchTool::ExportRequest::Formats SketchTool::ExportRequest::Formats::jpg{2};
inline constexpr SketchTool::ExportRequest::Formats SketchTool::ExportRequest::Formats::svg{4};
inline constexpr SketchTool::ExportRequest::Formats SketchTool::ExportRequest::Formats::pdf{8};

} // namespace quarveltool
