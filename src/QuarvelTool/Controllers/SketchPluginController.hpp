#pragma once

#include "QuarvelTool/Logger.hpp"

#include "Platform/Error.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quarveltool {

// Installs the maker's main plugin into Sketch's plugin folder unless an equal or newer copy is there, and clears
// stray or duplicate copies.
struct SketchPluginController {
    class Error : public platform::Error {
    public:
        // The bundle to install has no readable manifest version.
        struct ReadingBundlePluginVersionFailed {};
        // The bundle could not be copied or put in place at the destination; the copies installed before are left
        // as they were, and the cause is logged.
        struct InstallingBundlePluginFailed {
            std::filesystem::path destination;
        };
        using Case = std::variant<ReadingBundlePluginVersionFailed, InstallingBundlePluginFailed>;

        static constexpr const char* errorDomain = "quarveltool.SketchPluginController.Error";

        explicit Error(Case failure);

        const Case& failure() const { return failure_; }
        std::string description() const override;

    private:
        Case failure_;
    };

    static constexpr std::string_view pluginName = "Brevon";
    static constexpr std::string_view pluginExtension = "sketchplugin";

    // ~/Library/Application Support/com.bohemiancoding.sketch3/Plugins, where Sketch looks for plugins.
    static std::filesystem::path sketchPluginsDirectory();

    // Installs the bundle as Brevon.sketchplugin at the top of the plugin folder, unless exactly one copy is
    // installed and its version is not lower than the bundle's; returns the version installed afterwards. The new
    // copy is made under a staging name and swapped in, so a failed install leaves the installed copies in place.
    // The copy, the swap and the removal of the old copies are each made whole under platform::SignalCleanup's lock,
    // with the side names listed, so that a signal leaves the installed copy or the complete new one, and no side
    // copy. The install claims the plugin folder while it works (FolderClaim), so that the side copies a killed
    // install left go with the next install that runs alone, and those of an install still running stay.
    // Fails with ReadingBundlePluginVersionFailed, or as the claim does where the plugin folder cannot be claimed,
    // before changing anything, and with InstallingBundlePluginFailed when the new copy cannot be made or put in place;
    // problems with clearing old copies are logged only.
    static std::string install(const std::filesystem::path& bundle, Logger& logger,
                               const std::filesystem::path& pluginsDirectory = sketchPluginsDirectory());

private:
    static std::optional<std::string> version(const std::filesystem::path& bundle);
    // Copies the bundle to the staging path; failures are logged as a copy to the destination and reported false.
    static bool copy(const std::filesystem::path& bundle, const std::filesystem::path& staging,
                     const std::filesystem::path& destination, Logger& logger);
    static void remove(const std::vector<std::filesystem::path>& bundles, Logger& logger);
    static void replace(const std::vector<std::filesystem::path>& copies, const std::filesystem::path& bundle,
                        const std::filesystem::path& destination, Logger& logger);
    // Puts the staged copy at the destination, the installed copy, if any, going aside to `previous`
    // (platform::fs::replaceItem: the two swap places in one step where the file system can); when the staged copy
    // cannot take its place, the installed one goes back. Failures are logged and reported false.
    static bool swapIn(const std::filesystem::path& staging, const std::filesystem::path& destination,
                       const std::optional<std::filesystem::path>& previous, Logger& logger);
};

} // namespace quarveltool
