/*
 * Exercises the client that reads the latest version from a metadata document and downloads the
 * plugin archive, using servers on the loopback interface. An environment variable shared by the
 * whole process decides where the composed addresses point, so tests that set it themselves clear
 * it afterwards. Failures are told apart by the case that wraps them: expectFailure demands a case
 * and hands back its cause, and holds then asks for the type of that cause. A transport failure of
 * the metadata request comes through without such a wrapping.
 */
#include "QuarvelTool/Controllers/S3Controller.hpp"

#include "QuarvelTool/LoopbackPackageServer.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Http.hpp"
#include "Platform/Json/Errors.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quarveltool {
namespace {

namespace fs = std::filesystem;
using fixture::LoopbackPackageServer;

const S3Controller::Application tindrel{"tindrel-sketch-plugin", "brevon-tindrel-sketch-plugin.zip"};
const std::string metadataPath = "/tindrel-sketch-plugin/latest/metadata.json";
const std::string archivePath = "/tindrel-sketch-plugin/latest/brevon-tindrel-sketch-plugin.zip";

// Runs the work, which must fail with the client's error of the case, and returns that error's underlying error.
template <class Case, class Work> std::exception_ptr expectFailure(Work work) {
    try {
        work();
    } catch (const S3Controller::Error& error) {
        // The pointer is null when the error holds another case than the one asked for, which
        // fails the test in the next line without ending it.
        auto payload = std::get_if<Case>(&error.failure());
        EXPECT_NE(payload, nullptr) << error.description();
        return payload != nullptr ? payload->underlyingError : nullptr;
    }
    ADD_FAILURE() << "No S3Controller::Error was thrown";
    return nullptr;
}

// The type behind an exception_ptr shows only when it is rethrown. Catching by reference also
// accepts types derived from the one asked for.
template <class Error> bool holds(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Error&) {
        return true;
    } catch (...) {
        return false;
    }
}

TEST(S3Controller, ComposesThePackageAddressesFromTheBaseAddress) {
    // Both spellings must lead to the same addresses, without a doubled slash before the
    // application's folder.
    for (const char* base : {"https://example.test/packages", "https://example.test/packages/"}) {
        ::setenv(S3Controller::packageServerEnvironmentVariable, base, 1);
        // The application was built before the variable was set, so its addresses have to be
        // composed from the environment on each call.
        EXPECT_EQ(tindrel.latestReleaseMetadataURL().absoluteString(),
                  "https://example.test/packages/tindrel-sketch-plugin/latest/metadata.json");
        EXPECT_EQ(tindrel.downloadURL().absoluteString(),
                  "https://example.test/packages/tindrel-sketch-plugin/latest/brevon-tindrel-sketch-plugin.zip");
    }
    ::unsetenv(S3Controller::packageServerEnvironmentVariable);
    // With the variable unset, the built-in address applies.
    EXPECT_EQ(S3Controller::packageServerBaseURL(), "https://packages.quarvel.io");
    EXPECT_EQ(tindrel.latestReleaseMetadataURL().absoluteString(),
              "https://packages.quarvel.io/tindrel-sketch-plugin/latest/metadata.json");
}

TEST(S3Controller, RefusesAConfiguredAddressThatIsNotAnHttpURL) {
    // The rows cover a foreign scheme, a missing scheme, a local file and a host with a space in
    // it.
    for (const char* base : {"ftp://example.test", "example.test", "file:///tmp/packages", "https://exa mple.test"}) {
        ::setenv(S3Controller::packageServerEnvironmentVariable, base, 1);
        EXPECT_THROW(tindrel.latestReleaseMetadataURL(), platform::Error) << base;
    }
    ::unsetenv(S3Controller::packageServerEnvironmentVariable);
}

TEST(S3Controller, ReadsTheVersionOfTheLatestRelease) {
    LoopbackPackageServer server;
    // The document carries a second key, which must not disturb the reading of the version.
    server.serve(metadataPath, {200, R"({"version":"2.3.1","notes":"Faster detaching."})"});
    EXPECT_EQ(S3Controller::latestRelease(tindrel).version, "2.3.1");
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{metadataPath});

    server.serve("/moved.json", {200, R"({"version":"2.4.0"})"});
    // The same address now answers with a redirect, so 2.4.0 can only come from following it to
    // the second document.
    server.serve(metadataPath, {302, "", server.baseURL() + "/moved.json"});
    EXPECT_EQ(S3Controller::latestRelease(tindrel).version, "2.4.0");
}

TEST(S3Controller, FailsWithDecodingMetadataForAnythingButAVersionText) {
    struct Case {
        int status;
        const char* body;
        bool isStatusFailure;
    };
    // The first four answers have status 200 and fail in decoding: no version, a number instead of
    // text, an array and an empty body. The last two fail because of their status.
    const Case cases[] = {
        {200, R"({"name":"tindrel"})", false},
        {200, R"({"version":3})", false},
        {200, R"(["2.3.1"])", false},
        {200, "", false},
        {404, "<html><body>Not Found</body></html>", true},
        // An error answer is no release, even when its body happens to read as one.
        {500, R"({"version":"9.9.9"})", true},
    };
    LoopbackPackageServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        server.serve(metadataPath, {c.status, c.body});
        auto underlying =
            expectFailure<S3Controller::Error::DecodingMetadata>([] { S3Controller::latestRelease(tindrel); });
        if (c.isStatusFailure) {
            EXPECT_TRUE(holds<platform::Http::StatusError>(underlying));
        } else {
            EXPECT_TRUE(holds<platform::json::DecodingError>(underlying));
        }
    }
}

TEST(S3Controller, PassesATransportFailureOfTheMetadataRequestThroughUnchanged) {
    // Nothing listens on this port, so the connection fails and there is no answer to decode.
    fixture::ClosedLoopbackPort closed;
    ::setenv(S3Controller::packageServerEnvironmentVariable, closed.baseURL().c_str(), 1);
    try {
        S3Controller::latestRelease(tindrel);
        ADD_FAILURE() << "The request succeeded";
    } catch (const platform::Http::TransportError& error) {
        EXPECT_EQ(error.domain(), "NSURLErrorDomain");
        EXPECT_EQ(error.code(), -1004);
    }
    ::unsetenv(S3Controller::packageServerEnvironmentVariable);
}

TEST(S3Controller, DownloadsTheArchiveToTheDestinationReplacingWhatIsThere) {
    LoopbackPackageServer server;
    // The length 18 includes the zero byte in the middle (4 + 8 + 1 + 5), so a body cut at the
    // first zero would not compare equal.
    server.serve(archivePath, {200, std::string("PK\x03\x04 archive\0bytes", 18)});
    fixture::TemporaryFolder folder;
    // The first destination lies below two folders that do not exist yet and must be created; the
    // second already holds a file that must be replaced.
    const fs::path destinations[] = {folder / "missing" / "parents" / "plugin.zip", folder / "plugin.zip"};
    platform::fs::writeFile(destinations[1], "an older archive");
    for (const auto& destination : destinations) {
        S3Controller::downloadLatestRelease(tindrel.downloadURL(), destination);
        EXPECT_EQ(platform::fs::readFile(destination), std::string("PK\x03\x04 archive\0bytes", 18));
    }
}

TEST(S3Controller, NeverTakesAnErrorAnswerForTheArchive) {
    LoopbackPackageServer server;
    fixture::TemporaryFolder folder;
    auto destination = folder / "plugin.zip";
    platform::fs::writeFile(destination, "the installed archive");
    for (int status : {404, 500, 204}) {
        SCOPED_TRACE(status);
        server.serve(archivePath, {status, status == 204 ? "" : "<html><body>Gone</body></html>"});
        // A 204 is a success without a body, so the destination becomes an empty file. It has to
        // come last, because it overwrites the content the two error rows expect to find.
        if (status == 204) {
            S3Controller::downloadLatestRelease(tindrel.downloadURL(), destination);
            EXPECT_EQ(platform::fs::readFile(destination), "");
            continue;
        }
        auto underlying = expectFailure<S3Controller::Error::DownloadingVersion>(
            [&] { S3Controller::downloadLatestRelease(tindrel.downloadURL(), destination); });
        EXPECT_TRUE(holds<platform::Http::StatusError>(underlying));
        EXPECT_EQ(platform::fs::readFile(destination), "the installed archive");
    }
}

TEST(S3Controller, FailsWithDownloadingVersionWhenTheArchiveCannotArriveOrBePutInPlace) {
    fixture::TemporaryFolder folder;
    platform::fs::writeFile(folder / "file", "not a folder");

    fixture::ClosedLoopbackPort closed;
    // Built by hand instead of through downloadURL, since the environment does not point at the
    // closed port.
    auto unreachable = platform::Url::make(closed.baseURL() + archivePath);
    auto underlying = expectFailure<S3Controller::Error::DownloadingVersion>(
        [&] { S3Controller::downloadLatestRelease(*unreachable, folder / "plugin.zip"); });
    EXPECT_TRUE(holds<platform::Http::TransportError>(underlying));
    EXPECT_FALSE(fs::exists(folder / "plugin.zip"));

    LoopbackPackageServer server;
    server.serve(archivePath, {200, "archive"});
    // The parent of this destination is a regular file, so the archive cannot be put there
    // although the server delivers it. The cause is then a file error and not one of the
    // transport.
    underlying = expectFailure<S3Controller::Error::DownloadingVersion>(
        [&] { S3Controller::downloadLatestRelease(tindrel.downloadURL(), folder / "file" / "plugin.zip"); });
    EXPECT_TRUE(holds<platform::FileError>(underlying));
}

TEST(S3Controller, DescribesItsErrorsWithTheirUnderlyingErrors) {
    S3Controller::Error withoutCause(S3Controller::Error::DownloadingVersion{nullptr});
    EXPECT_EQ(withoutCause.description(), "downloadingVersion(nil)");
    EXPECT_EQ(withoutCause.underlyingErrorDescription(), std::nullopt);

    auto cause = std::make_exception_ptr(platform::Error("test", 1, "boom"));
    EXPECT_EQ(S3Controller::Error(S3Controller::Error::DownloadingVersion{cause}).description(),
              "downloadingVersion(Optional(boom))");
    S3Controller::Error decoding(S3Controller::Error::DecodingMetadata{cause});
    // This case prints its cause under a label, while the other one shows nil or wraps the cause
    // in Optional.
    EXPECT_EQ(decoding.description(), "decodingMetadata(underlyingError: boom)");
    EXPECT_EQ(decoding.underlyingErrorDescription(), "boom");
    EXPECT_TRUE(decoding.userInfo().empty());
}

} // namespace
} // namespace quarveltool
