/*
 * Asks the package server for a package's latest version and downloads its archive. Both requests
 * use addresses that packageAddress() builds on the base address, which is read from the
 * environment anew for each address. latestRelease() decodes the JSON answer, while
 * downloadLatestRelease() goes through a staging folder before it touches the destination.
 * Failures that belong to one of these two steps are wrapped in Error, whose code and text are
 * derived from the variant case it holds.
 */
#include "QuarvelTool/Controllers/S3Controller.hpp"

#include "QuarvelTool/Constant.hpp"
#include "QuarvelTool/Extensions/FileManager.hpp"
#include "QuarvelTool/Extensions/StagingFolder.hpp"

#include "Platform/FatalError.hpp"
#include "Platform/Http.hpp"
#include "Platform/Json/Errors.hpp"
#include "Platform/Json/Reader.hpp"
#include "Platform/SignalCleanup.hpp"

#include <cstdlib>

namespace quarveltool {

namespace {

constexpr std::string_view latestPathComponent = "latest";
constexpr std::string_view metadataPathComponent = "metadata.json";
constexpr std::string_view downloadFileName = "download";

// An exception_ptr can be read only by throwing it again. It must not be null here;
// underlyingDescription() tests for that first.
std::string description(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const platform::Error& platformError) {
        return platformError.description();
    } catch (const std::exception& otherError) {
        return otherError.what();
    } catch (...) {
        return "unknown error";
    }
}

std::optional<std::string> underlyingDescription(const S3Controller::Error::Case& failure) {
    // The generic lambda needs a member underlyingError in every alternative of Case, so a new
    // case without one does not compile.
    auto error = std::visit([](const auto& payload) { return payload.underlyingError; }, failure);
    if (!error) {
        return std::nullopt;
    }
    return description(error);
}

std::string caseDescription(const S3Controller::Error::Case& failure) {
    auto underlying = underlyingDescription(failure);
    // With no underlying error the texts are "decodingMetadata(underlyingError: nil)" and
    // "downloadingVersion(nil)"; a download that failed with "timeout" reads
    // "downloadingVersion(Optional(timeout))".
    if (std::holds_alternative<S3Controller::Error::DecodingMetadata>(failure)) {
        return "decodingMetadata(underlyingError: " + underlying.value_or("nil") + ")";
    }
    return "downloadingVersion(" + (underlying ? "Optional(" + *underlying + ")" : std::string("nil")) + ")";
}

bool isHttpAddress(std::string_view text) {
    return text.starts_with("https://") || text.starts_with("http://");
}

// Puts a slash before each component: name "tool" with "latest" and "metadata.json" appends
// "/tool/latest/metadata.json" to the base. Components are inserted as they are, without escaping.
platform::Url packageAddress(std::initializer_list<std::string_view> components) {
    auto text = S3Controller::packageServerBaseURL();
    for (auto component : components) {
        text += '/';
        text += component;
    }
    auto url = platform::Url::make(text);
    // The base has already been parsed on its own, so a failure here comes from the appended
    // components.
    if (!url) {
        platform::fatalError("Creating latest release URL failed");
    }
    return *url;
}

// Wraps platform errors and keeps the original as the underlying error. Other exceptions, such as
// std::bad_alloc, pass through unwrapped.
template <class Work> void failingAsDownload(Work work) {
    try {
        work();
    } catch (const platform::Error&) {
        throw S3Controller::Error(S3Controller::Error::DownloadingVersion{std::current_exception()});
    }
}

} // namespace

S3Controller::Application::Release S3Controller::Application::Release::decode(const platform::json::Decoder& decoder) {
    return {decoder.container().decode<std::string>(CodingKeys::version)};
}

platform::Url S3Controller::Application::latestReleaseMetadataURL() const {
    return packageAddress({name, latestPathComponent, metadataPathComponent});
}

platform::Url S3Controller::Application::downloadURL() const {
    return packageAddress({name, latestPathComponent, downloadPathComponent});
}

S3Controller::Error::Error(Case failure)
    : platform::Error(errorDomain, static_cast<long long>(failure.index()), caseDescription(failure)),
      failure_(std::move(failure)) {}

std::optional<std::string> S3Controller::Error::underlyingErrorDescription() const {
    return underlyingDescription(failure_);
}

std::string S3Controller::Error::description() const {
    return caseDescription(failure_);
}

std::string S3Controller::packageServerBaseURL() {
    const char* configured = std::getenv(packageServerEnvironmentVariable);
    // A variable that is set but empty counts as unset.
    std::string base(configured != nullptr && *configured != '\0' ? configured : defaultPackageServerBaseURL);
    while (base.ends_with('/')) {
        base.pop_back();
    }
    if (!isHttpAddress(base) || !platform::Url::make(base)) {
        throw platform::Error(std::string(Constant::toolIdentifier), 1,
                              "The package server address “" + base + "” of " + packageServerEnvironmentVariable +
                                  " is not an absolute http or https URL.");
    }
    return base;
}

S3Controller::Application::Release S3Controller::latestRelease(const Application& application) {
    auto url = application.latestReleaseMetadataURL();
    // Outside the try block, so a transport failure reaches the caller unwrapped; an error status
    // is turned into DecodingMetadata by hand.
    auto response = platform::Http::get(url, requestTimeout);
    if (!platform::Http::isSuccessful(response.statusCode)) {
        auto statusError = platform::Http::StatusError(url, response.statusCode);
        throw Error(Error::DecodingMetadata{std::make_exception_ptr(statusError)});
    }
    try {
        return platform::json::decodeText<Application::Release>(response.body);
    } catch (const platform::json::DecodingError&) {
        throw Error(Error::DecodingMetadata{std::current_exception()});
    }
}

void S3Controller::downloadLatestRelease(const platform::Url& url, const std::filesystem::path& destination) {
    failingAsDownload([&] {
        auto staging = StagingFolder::make(Constant::temporaryDirectory(), "download-");
        auto file = staging / downloadFileName;
        auto statusCode = platform::Http::download(url, file, requestTimeout);
        // Tested before the destination is touched, so the body of an error answer never replaces
        // an existing file. The StatusError thrown here leaves as DownloadingVersion.
        if (!platform::Http::isSuccessful(statusCode)) {
            throw platform::Http::StatusError(url, statusCode);
        }
        // Copied under the clean-up lock: the download runs beside a signal's clean-up, which must not find the
        // copy half made, nor have the copy make again a folder it has just removed.
        platform::SignalCleanup::change([&file, &destination] { FileManager::replaceItem(file, destination); });
    });
}

} // namespace quarveltool
