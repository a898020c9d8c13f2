#pragma once

#include "Platform/Error.hpp"
#include "Platform/Json/Coding.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace quarveltool {

class Logger;
class SketchTool;
struct SketchDirectives;

// Unpacks a Sketch document for parse, after having Sketch detach the symbol instances when artboards are asked for.
// The detached document and the unpacked folder are listed in platform::SignalCleanup until the folder is complete,
// so that a signal ending the run before then leaves no part of either.
struct Dump {
    // How the symbol instances were detached.
    struct DetachMethod {
        enum class Kind { tindrel, sketchtool, none };

        Kind kind = Kind::none;
        // The artboards handed to the Tindrel plugin; not written.
        std::vector<std::string> artboardIdentifiers;

        static DetachMethod tindrel(std::vector<std::string> artboardIdentifiers) {
            return {Kind::tindrel, std::move(artboardIdentifiers)};
        }
        static DetachMethod sketchtool() { return {Kind::sketchtool, {}}; }
        static DetachMethod none() { return {Kind::none, {}}; }

        void encode(platform::json::Encoder& encoder) const;
    };

    struct OutputBody {
        struct Metadata {
            struct CodingKeys {
                static constexpr std::string_view sketchVersion = "sketchVersion", detachMethod = "detachMethod";
            };

            std::string sketchVersion;
            DetachMethod detachMethod;

            void encode(platform::json::Encoder& encoder) const;
        };

        struct CodingKeys {
            static constexpr std::string_view filePath = "filePath", sourceFilePath = "sourceFilePath",
                                              unzipPath = "unzipPath", metadata = "metadata";
        };

        // The Sketch file that was unpacked: the detached copy, or the document itself when nothing was detached.
        std::string filePath;
        // The document the directives name.
        std::string sourceFilePath;
        std::string unzipPath;
        Metadata metadata;

        void encode(platform::json::Encoder& encoder) const;
    };

    // The document is of the SQLite form that Sketch wrote before version 43, which cannot be unpacked.
    static constexpr std::string_view commandName = "dump";
    static constexpr std::string_view abstract = "Dump Sketch file(s).";
    static constexpr std::string_view failurePrefix = "Dumping Sketch file failed with error ";

    std::string temporaryDirectoryPath;
    std::string directivesPath;
    bool useSymbolInstanceNames = false;

    // Declares the command under the root; the parser runs it once it has read the arguments.
    static void setup(CLI::App& root);
    void run() const;

private:
    static constexpr std::string_view minimumSketchtoolDetachVersion = "2025";
    static constexpr std::string_view sketchDetachSymbolInstancesMinimumVersion = "53";

    static OutputBody dump(const std::filesystem::path& temporaryDirectoryURL, const SketchDirectives& directives,
                           SketchTool& sketchTool, bool useSymbolInstanceNames, Logger& logger);
    static DetachMethod detachMethod(const SketchDirectives& directives);
    // Detaches the input, the directives' temporary copy of the document or else the document itself.
    static std::filesystem::path detachWithSketchTool(const std::filesystem::path& temporaryDirectoryURL,
                                                      const std::filesystem::path& input, SketchTool& sketchTool);
    static std::filesystem::path detachWithTindrel(const std::filesystem::path& temporaryDirectoryURL,
                                                   const std::filesystem::path& documentPath,
                                                   const std::optional<std::filesystem::path>& temporaryDocument,
                                                   const std::vector<std::string>& artboardIdentifiers,
                                                   SketchTool& sketchTool, bool useSymbolInstanceNames, Logger& logger);
};

} // namespace quarveltool

template <>
inline constexpr auto platform::json::rawValues<quarveltool::Dump::DetachMethod::Kind> =
    platform::json::stringRawValues<quarveltool::Dump::DetachMethod::Kind>(
        {{quarveltool::Dump::DetachMethod::Kind::tindrel, "tindrel"},
         {quarveltool::Dump::DetachMethod::Kind::sketchtool, "sketchtool"},
         {quarveltool::Dump::DetachMethod::Kind::none, "none"}});
