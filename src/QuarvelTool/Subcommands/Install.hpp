#pragma once

#include "QuarvelTool/Logger.hpp"

#include "Platform/Error.hpp"
#include "Platform/Json/Coding.hpp"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace quarveltool {

// Installs or updates one of the maker's two Sketch plugins: the Tindrel plugin from the package server, or the
// main plugin bundle named on the command line. What it stages is listed in platform::SignalCleanup and the plugin is
// swapped in under its lock, so that a signal leaves the earlier plugin or the complete new one, and nothing beside.
struct Install {
    static constexpr std::string_view commandName = "install";
    static constexpr std::string_view abstract = "Install Sketch plugin.";
    static constexpr std::string_view unknownFailurePrefix =
        "Installing Tindrel Sketch plugin failed with unknown error ";

    struct OutputBody {
        struct CodingKeys {
            static constexpr std::string_view installedVersion = "installedVersion";
        };
        std::string installedVersion;
        void encode(platform::json::Encoder& encoder) const;
    };

    class Error : public platform::Error {
    public:
        // Neither --tindrel nor --plugin-path was given.
        enum class Case { missingPluginPath };

        static constexpr const char* errorDomain = "quarveltool.Install.Error";

        explicit Error(Case failure);

        Case failure() const { return failure_; }
        std::string description() const override;

    private:
        Case failure_;
    };

    std::optional<std::string> pluginPath;
    bool isTindrel = false;

    // Declares the command under the root; the parser runs it once it has read the arguments.
    static void setup(CLI::App& root);
    // Prints one envelope; throws only when a failure envelope cannot be printed.
    void run() const;

private:
    std::string installedVersion(Logger& logger) const;
    // Logs the failure with a message of its own and prints its envelope: a success for a Tindrel plugin that is
    // already current, a failure otherwise. Throws only when that print fails.
    static void handle(const std::exception& error, Logger& logger);
};

} // namespace quarveltool
