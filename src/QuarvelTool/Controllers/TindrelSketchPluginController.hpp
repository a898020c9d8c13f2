#pragma once

#include "QuarvelTool/Controllers/PluginError.hpp"
#include "QuarvelTool/Controllers/S3Controller.hpp"
#include "QuarvelTool/Logger.hpp"

#include "Platform/Error.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quarveltool {

class SketchTool;

// An action payload the Tindrel plugin understands.
template <class Action>
concept TindrelSketchPluginAction = platform::json::EncodesItself<Action>;

// The tool's private copy of the maker's Tindrel plugin, kept in the tool's application-support folder and
// updated from the package server, and the one action of it the tool runs through sketchtool: detaching the symbol
// instances of chosen artboards into a new document.
struct TindrelSketchPluginController {
    using PluginError = quarveltool::PluginError;

    // The outcomes of installing that are not a plain success.
    class InstallError : public platform::Error {
    public:
        // The bundle's manifest version cannot be read (no bundle, no manifest, no text "version"). The URL is the
        // bundle's, or for a downloaded release without a readable bundle the address of its archive.
        struct ReadingVersion {
            platform::Url url;
        };
        // The latest release has a higher major version than the installed copy, which is left as it is.
        struct Incompatible {
            std::string version;
            std::string remoteVersion;
        };
        // The installed copy is as new as the latest release or newer, and is left as it is.
        struct Installed {
            std::string version;
        };
        using Case = std::variant<ReadingVersion, Incompatible, Installed>;

        static constexpr const char* errorDomain = "quarveltool.TindrelSketchPluginController.InstallError";

        explicit InstallError(Case failure);

        const Case& failure() const { return failure_; }
        std::string description() const override;

    private:
        Case failure_;
    };

    // What the tool sends to the plugin: one action.
    template <TindrelSketchPluginAction Action> struct Context {
        struct CodingKeys {
            static constexpr std::string_view action = "action";
        };

        Action action;

        void encode(platform::json::Encoder& encoder) const {
            auto keys = encoder.container();
            keys.encode(CodingKeys::action, action);
        }
    };

    struct DetachSymbolInstancesAction {
        struct CodingKeys {
            static constexpr std::string_view identifier = "identifier", filePath = "filePath",
                                              outputFilePath = "outputFilePath",
                                              temporaryFilePath = "temporaryFilePath",
                                              artboardIdentifiers = "artboardIdentifiers",
                                              useSymbolInstanceNames = "useSymbolInstanceNames";
        };

        static constexpr std::string_view identifier = "detachSymbolInstances";

        std::string filePath;
        std::string outputFilePath;
        std::optional<std::string> temporaryFilePath;
        std::vector<std::string> artboardIdentifiers;
        bool useSymbolInstanceNames = false;

        void encode(platform::json::Encoder& encoder) const;
    };

    // What the plugin prints, read back.
    struct TindrelOutput {
        struct Log {
            enum class Kind { fatal, error, warning, debug };

            struct CodingKeys {
                static constexpr std::string_view kind = "type", message = "message", detail = "detail";
            };

            // Absent for a missing, unknown or non-text "type".
            std::optional<Kind> kind;
            std::string message;
            std::string detail;

            static Log decode(const platform::json::Decoder& decoder);
        };

        struct CodingKeys {
            static constexpr std::string_view logs = "logs";
        };

        std::vector<Log> logs;

        static TindrelOutput decode(const platform::json::Decoder& decoder);
    };

    static constexpr std::string_view pluginName = "Brevon Tindrel";
    static constexpr std::string_view pluginExtension = "sketchplugin";
    static constexpr std::string_view runActionCommandIdentifier = "runAction";

    // The plugin's package on the package server.
    static const S3Controller::Application& application();
    // The bundle "Brevon Tindrel.sketchplugin" in the tool's application-support folder.
    static const std::filesystem::path& applicationSupportPath();

    // The version text of the bundle's "Contents/Sketch/manifest.json"; fails with InstallError::ReadingVersion.
    static std::string version(const std::filesystem::path& bundle);

    // Brings the copy at the bundle location up to the latest release within its major version; a missing or
    // unreadable copy is replaced by the latest release whatever its major version. Fails with
    // InstallError::Incompatible or InstallError::Installed when nothing is to be done, and with the package
    // client's errors or the unpacking's process failure. The release is downloaded and unpacked in a private
    // staging folder beside the bundle, and the installed copy is replaced only once the new one is complete and
    // has a readable version, so a failed update leaves the installed copy as it was. The staging folder is listed in
    // platform::SignalCleanup and the copies are swapped under its lock, so that a signal leaves the installed copy
    // or the complete new one, and no staging folder; staging folders that killed installs left beside the bundle go
    // first, unless another install is running.
    static void install(const std::filesystem::path& bundle = applicationSupportPath());

    // Runs the detach action of the plugin bundle, by default the tool's own copy, and returns the document it
    // wrote: the temporary document when one is given, else the output document. The plugin's printed records are
    // added to the logger; its first fatal or error record fails with PluginError, as does a missing document.
    static std::filesystem::path detachSymbolInstances(const std::filesystem::path& fileURL,
                                                       const std::filesystem::path& outputFileURL,
                                                       const std::optional<std::filesystem::path>& temporaryFileURL,
                                                       const std::vector<std::string>& artboardIdentifiers,
                                                       SketchTool& sketchTool, bool useSymbolInstanceNames,
                                                       Logger& logger,
                                                       const std::filesystem::path& plugin = applicationSupportPath());

private:
    static void installLatestRelease(const std::filesystem::path& bundle);
};

} // namespace quarveltool

template <>
inline constexpr auto platform::json::rawValues<quarveltool::TindrelSketchPluginController::TindrelOutput::Log::Kind> =
    platform::json::stringRawValues<quarveltool::TindrelSketchPluginController::TindrelOutput::Log::Kind>(
        {{quarveltool::TindrelSketchPluginController::TindrelOutput::Log::Kind::fatal, "fatal"},
         {quarveltool::TindrelSketchPluginController::TindrelOutput::Log::Kind::error, "error"},
         {quarveltool::TindrelSketchPluginController::TindrelOutput::Log::Kind::warning, "warning"},
         {quarveltool::TindrelSketchPluginController::TindrelOutput::Log::Kind::debug, "debug"}});
