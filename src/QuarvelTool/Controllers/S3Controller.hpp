#pragma once

#include "Platform/Error.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quarveltool {

// The client of the maker's package server, which keeps for every package a folder "latest" holding a
// "metadata.json" that names the latest version, and the archive of that version.
struct S3Controller {
    // One package on the server.
    struct Application {
        // The content of a package's metadata.json.
        struct Release {
            struct CodingKeys {
                static constexpr std::string_view version = "version";
            };

            std::string version;

            static Release decode(const platform::json::Decoder& decoder);
        };

        // The package's folder on the server.
        std::string name;
        // The file name of the package's archive in its folder "latest".
        std::string downloadPathComponent;

        platform::Url latestReleaseMetadataURL() const;
        platform::Url downloadURL() const;
    };

    // The failures this client raises itself; transport failures of the metadata request pass through unchanged.
    class Error : public platform::Error {
    public:
        // The metadata is not a JSON object with a text "version", or the server answered with an error status.
        struct DecodingMetadata {
            std::exception_ptr underlyingError;
        };
        // The archive did not arrive complete with a success status, or could not be put at its destination.
        struct DownloadingVersion {
            std::exception_ptr underlyingError;
        };
        using Case = std::variant<DecodingMetadata, DownloadingVersion>;

        static constexpr const char* errorDomain = "quarveltool.S3Controller.Error";

        explicit Error(Case failure);

        const Case& failure() const { return failure_; }
        // The description of the underlying error, when the case carries one.
        std::optional<std::string> underlyingErrorDescription() const;
        std::string description() const override;

    private:
        Case failure_;
    };

    // Where the packages are served from unless the environment names another server, for self-hosting and tests.
    static constexpr std::string_view defaultPackageServerBaseURL = "https://packages.quarvel.io";
    static constexpr const char* packageServerEnvironmentVariable = "QUARVELTOOL_PACKAGE_SERVER";
    static constexpr std::chrono::seconds requestTimeout{60};

    // The base address without a trailing slash. An address in the environment that is not an absolute http or
    // https URL fails with a platform::Error rather than sending the request elsewhere.
    static std::string packageServerBaseURL();

    // Transport failures are thrown unchanged; everything else is a DecodingMetadata error.
    static Application::Release latestRelease(const Application& application);

    // Downloads into a private staging folder and copies the complete body to the destination, replacing what is
    // there and creating its missing parent folders. An answer with a status outside 200 to 299 is a failure, and
    // the destination is then left as it was. The staging folder is listed in platform::SignalCleanup and the copy
    // is made under its lock, so that a signal leaves neither a staging folder nor a part of the copy.
    static void downloadLatestRelease(const platform::Url& url, const std::filesystem::path& destination);
};

} // namespace quarveltool
