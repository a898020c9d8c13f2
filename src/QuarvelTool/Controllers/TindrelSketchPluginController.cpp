/*
 * Installs a Sketch plugin bundle from its latest release, and runs that plugin's detach action on
 * a document. Installing reads the version of the copy on disk, compares it with the release, then
 * downloads, unpacks and checks the new bundle in a staging folder before swapping it in.
 * Detaching passes a JSON context to the plugin through SketchTool, decodes what the plugin prints
 * into records, logs them, and returns the path of the resulting document. Both paths end in a
 * typed error when a step fails, and the checks come before the changes or results that depend on
 * them.
 */
#include "QuarvelTool/Controllers/TindrelSketchPluginController.hpp"

#include "QuarvelTool/Constant.hpp"
#include "QuarvelTool/Controllers/ProcessManager.hpp"
#include "QuarvelTool/Controllers/SketchTool.hpp"
#include "QuarvelTool/Extensions/StagingFolder.hpp"
#include "QuarvelTool/Extensions/UnzipProgram.hpp"
#include "QuarvelTool/Extensions/VersionComparison.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Json/Reader.hpp"
#include "Platform/Json/Writer.hpp"
#include "Platform/SignalCleanup.hpp"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>

namespace quarveltool {

namespace {

using Controller = TindrelSketchPluginController;
using InstallError = Controller::InstallError;
using TindrelOutput = Controller::TindrelOutput;

constexpr std::string_view manifestPathComponent = "Contents/Sketch/manifest.json";
constexpr std::string_view versionKey = "version";
constexpr std::string_view printedPrefix = "Detaching symbol instances via Sketch tindrel plugin printed ";
// Used both to clear leftovers and to make the new staging folder, so the two calls have to keep
// sharing it.
constexpr std::string_view installStagingPrefix = ".install-";

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Visitor with one overload per failure case; std::visit stops compiling if a case is added
// without one. A failure for version 4.2 reads installed(version: "4.2").
struct InstallErrorDescription {
    std::string operator()(const InstallError::ReadingVersion& failure) const {
        return "readingVersion(url: " + failure.url.absoluteString() + ")";
    }
    std::string operator()(const InstallError::Incompatible& failure) const {
        return "incompatible(version: " + quoted(failure.version) +
               ", remoteVersion: " + quoted(failure.remoteVersion) + ")";
    }
    std::string operator()(const InstallError::Installed& failure) const {
        return "installed(version: " + quoted(failure.version) + ")";
    }
};

// Marked noreturn because version() ends its catch block with this call and has no value to return
// there.
[[noreturn]] void failReadingVersion(const std::filesystem::path& bundle) {
    throw InstallError(InstallError::ReadingVersion{platform::Url::fileUrl(bundle.string())});
}

// Turns a failed read into "no version", so a missing bundle and one with an unreadable manifest
// look the same to the caller. Errors of other types still pass through.
std::optional<std::string> readableVersion(const std::filesystem::path& bundle) {
    try {
        return Controller::version(bundle);
    } catch (const InstallError&) {
        return std::nullopt;
    }
}

// The first piece of the version split at ".", empty pieces dropped.
std::optional<std::string_view> majorPart(std::string_view version) {
    // ".5.1" gives an empty first piece, is cut to "5.1" and returns "5"; "..." runs out and
    // returns nothing. The result is a view into the caller's text, which has to outlive it.
    while (!version.empty()) {
        auto end = version.find('.');
        auto piece = version.substr(0, end);
        if (!piece.empty()) {
            return piece;
        }
        version = end == std::string_view::npos ? std::string_view() : version.substr(end + 1);
    }
    return std::nullopt;
}

// Returns only when the release may replace the installed copy. From 4.1.0 to 4.2.0 it returns;
// from 3.9.0 to 4.0.0 it throws Incompatible; with 4.2.0 on both sides, or a newer local copy, it
// throws Installed.
void requireUpdate(const std::string& version, const std::string& remoteVersion) {
    auto major = majorPart(version);
    auto remoteMajor = majorPart(remoteVersion);
    // Tested first, since a higher major version would otherwise pass below as an ordinary update.
    // If either version has no major part, only the full comparison decides.
    if (major && remoteMajor && compareNumerically(*major, *remoteMajor) == std::weak_ordering::less) {
        throw InstallError(InstallError::Incompatible{version, remoteVersion});
    }
    if (compareSemantically(version, remoteVersion) != std::weak_ordering::less) {
        throw InstallError(InstallError::Installed{version});
    }
}

// A release is complete when its archive held the bundle as a real folder whose version can be read. An incomplete
// one is named by the address of its archive: the unpacked copy goes with the staging folder.
void requireCompleteBundle(const std::filesystem::path& bundle, const platform::Url& archiveURL) {
    std::error_code error;
    // symlink_status does not follow links, so a link to a folder is refused. With the error
    // argument, a missing path gives a status that is not a directory instead of throwing.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(bundle, error)) || !readableVersion(bundle)) {
        throw InstallError(InstallError::ReadingVersion{archiveURL});
    }
}

// The installed copy steps aside into the staging folder, which removes it afterwards; if the new copy cannot
// take its place, the installed copy goes back.
void swapIn(const std::filesystem::path& newBundle, const std::filesystem::path& bundle, const StagingFolder& staging) {
    // On a first install there is no earlier copy to set aside, so a plain move is enough.
    if (!platform::fs::isOccupied(bundle)) {
        platform::fs::moveItem(newBundle, bundle);
        return;
    }
    platform::fs::replaceItem(bundle, newBundle, staging / "previous");
}

// The swap is made whole under the clean-up lock, so that a signal finds the installed copy or the complete new one
// in place, and removes the staging folder with whatever it holds.
void putInPlace(const std::filesystem::path& newBundle, const std::filesystem::path& bundle,
                const StagingFolder& staging) {
    platform::SignalCleanup::change([&] { swapIn(newBundle, bundle, staging); });
}

// Tab is a control character, not a space separator, so it needs its own test. Line feed and
// carriage return are control characters too and therefore do not match, while the no-break space
// does.
bool isHorizontalWhitespace(UChar32 character) {
    return character == '\t' || u_charType(character) == U_SPACE_SEPARATOR;
}

// Tabs and space separators go from both ends; line breaks stay. The text is valid UTF-8.
std::string_view trimmingHorizontalWhitespace(std::string_view text) {
    // ICU's UTF-8 macros work with 32-bit offsets.
    auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 character = 0;
        // Moves next past one whole code point, which may be several bytes. start follows only
        // after a match, so it stops on the first byte of the first character kept.
        U8_NEXT(text.data(), next, length, character);
        if (!isHorizontalWhitespace(character)) {
            break;
        }
        start = next;
    }
    int32_t end = length;
    // Bounded by start, so text made of whitespace alone ends with both offsets equal and gives an
    // empty view.
    while (end > start) {
        int32_t previous = end;
        UChar32 character = 0;
        U8_PREV(text.data(), start, previous, character);
        if (!isHorizontalWhitespace(character)) {
            break;
        }
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// These deleters let unique_ptr release ICU's C handles on every return path; unique_ptr does not
// call them for a null handle.
struct BreakIteratorCloser {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
struct TextCloser {
    void operator()(UText* text) const { utext_close(text); }
};

// The plugin frames its JSON with one character on each side; a character is what a reader sees as one, so a
// carriage return and line feed count as one. Two characters or fewer leave nothing.
std::string_view withoutFirstAndLastCharacter(std::string_view text) {
    // ICU calls do nothing once the status holds a failure, so one check after all three calls
    // covers them, including a null handle from a failed open.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, TextCloser> utf8Text(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    std::unique_ptr<UBreakIterator, BreakIteratorCloser> characters(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
    ubrk_setUText(characters.get(), utf8Text.get(), &status);
    if (U_FAILURE(status)) {
        return {};
    }
    // The text was opened as UTF-8, so boundaries are byte offsets and fit substr directly. For
    // "\r\n{}\n" the first character ends at 2 and the last starts at 4, which leaves "{}".
    int32_t firstEnd = ubrk_following(characters.get(), 0);
    int32_t lastStart = ubrk_preceding(characters.get(), static_cast<int32_t>(text.size()));
    // For "[]" both offsets are 1, so nothing lies between them; empty text has no boundary to
    // find and gives UBRK_DONE.
    if (firstEnd == UBRK_DONE || lastStart == UBRK_DONE || firstEnd >= lastStart) {
        return {};
    }
    return text.substr(static_cast<std::size_t>(firstEnd), static_cast<std::size_t>(lastStart - firstEnd));
}

// A decoding failure is logged with the full printed text and yields no records, so unreadable
// output alone does not end the action.
std::vector<TindrelOutput::Log> printedRecords(const std::string& printed, Logger& logger) {
    // Trimming keeps line breaks because they can be the frame: " \n{}\n " is trimmed to "\n{}\n",
    // and dropping one character at each end leaves "{}".
    auto framed = withoutFirstAndLastCharacter(trimmingHorizontalWhitespace(printed));
    try {
        return platform::json::decodeText<TindrelOutput>(framed).logs;
    } catch (const platform::Error& error) {
        logger.logError("Decoding tindrel output string failed with " + error.description() + " - " + printed, "");
        return {};
    }
}

// Logs the record; a fatal or error record ends the action.
void handle(const TindrelOutput::Log& record, Logger& logger) {
    auto text = record.message + " - " + record.detail;
    // A record without a recognised kind is reported as a warning and does not stop the action.
    if (!record.kind) {
        logger.logWarning(std::string(printedPrefix) + "a new type of message: " + text, "");
        return;
    }
    switch (*record.kind) {
    // Both failing kinds log before they throw, so the message reaches the log however the caller
    // treats the error.
    case TindrelOutput::Log::Kind::fatal:
        logger.logFatal(std::string(printedPrefix) + "fatal error: " + text, "");
        throw Controller::PluginError(Controller::PluginError::HavingFatal{record.message, record.detail});
    case TindrelOutput::Log::Kind::error:
        logger.logError(std::string(printedPrefix) + "error: " + text, "");
        throw Controller::PluginError(Controller::PluginError::HavingError{record.message, record.detail});
    case TindrelOutput::Log::Kind::warning:
        logger.logWarning(std::string(printedPrefix) + "warning: " + text, "");
        return;
    case TindrelOutput::Log::Kind::debug:
        logger.logDebug(std::string(printedPrefix) + "debug: " + text, "");
        return;
    }
}

// The raw text is logged before decoding, so it is on record even if a later step throws. Records
// are handled in order, and the first fatal or error one keeps those after it from being logged.
void handlePrinted(const std::optional<std::string>& printed, Logger& logger) {
    if (!printed || printed->empty()) {
        return;
    }
    logger.logWarning(std::string(printedPrefix) + "to standard output: " + *printed, "");
    for (const auto& record : printedRecords(*printed, logger)) {
        handle(record, logger);
    }
}

} // namespace

// The error code is the position of the case in the variant, so reordering the cases changes the
// codes. The base class reads failure first; only then is it moved into failure_.
Controller::InstallError::InstallError(Case failure)
    : platform::Error(errorDomain, static_cast<long long>(failure.index()),
                      std::visit(InstallErrorDescription{}, failure)),
      failure_(std::move(failure)) {}

std::string Controller::InstallError::description() const {
    return std::visit(InstallErrorDescription{}, failure_);
}

void Controller::DetachSymbolInstancesAction::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::filePath, filePath);
    keys.encode(CodingKeys::outputFilePath, outputFilePath);
    keys.encodeIfPresent(CodingKeys::temporaryFilePath, temporaryFilePath);
    keys.encode(CodingKeys::artboardIdentifiers, artboardIdentifiers);
    keys.encode(CodingKeys::useSymbolInstanceNames, useSymbolInstanceNames);
}

// A missing message or detail becomes empty text, and kind may stay unset, which handle() accepts.
TindrelOutput::Log TindrelOutput::Log::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    return {keys.decodeLeniently<Kind>(CodingKeys::kind),
            keys.decodeIfPresent<std::string>(CodingKeys::message).value_or(""),
            keys.decodeIfPresent<std::string>(CodingKeys::detail).value_or("")};
}

// Output without a list of logs decodes to an empty list, not to a failure.
TindrelOutput TindrelOutput::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    return {keys.decodeIfPresent<std::vector<Log>>(CodingKeys::logs).value_or(std::vector<Log>{})};
}

const S3Controller::Application& Controller::application() {
    static const S3Controller::Application package{"tindrel-sketch-plugin", "brevon-tindrel-sketch-plugin.zip"};
    return package;
}

// Built on the first call and kept for the life of the process, so the returned reference stays
// valid.
const std::filesystem::path& Controller::applicationSupportPath() {
    static const std::filesystem::path bundle =
        Constant::applicationSupportDirectory() / (std::string(pluginName) + "." + std::string(pluginExtension));
    return bundle;
}

// A file that cannot be read, malformed JSON and a missing version key all surface as one
// ReadingVersion error naming the bundle, provided they are raised as platform::Error.
std::string Controller::version(const std::filesystem::path& bundle) {
    try {
        auto manifest = platform::fs::readFile(bundle / manifestPathComponent);
        platform::json::Reader reader;
        return reader.parse(manifest, {}).container().decode<std::string>(versionKey);
    } catch (const platform::Error&) {
        failReadingVersion(bundle);
    }
}

void Controller::install(const std::filesystem::path& bundle) {
    // What a killed install left beside the bundle goes first, also where the installed copy proves current.
    auto claim = StagingFolder::claimParent(bundle.parent_path(), installStagingPrefix);
    auto localVersion = readableVersion(bundle);
    auto remoteVersion = S3Controller::latestRelease(application()).version;
    // Without a readable local version there is nothing to compare, so the release is installed
    // whatever its major version; this also replaces a damaged copy.
    if (localVersion) {
        requireUpdate(*localVersion, remoteVersion);
    }
    installLatestRelease(bundle);
}

// Compares no versions itself; install() does that beforehand.
void Controller::installLatestRelease(const std::filesystem::path& bundle) {
    // Staging sits in the bundle's own parent folder, so the final swap moves items between
    // neighbouring places. The object has to live until the swap is over, because the previous
    // copy is set aside inside it.
    auto staging = StagingFolder::make(bundle.parent_path(), installStagingPrefix);
    auto archive = staging / (std::string(pluginName) + ".zip");
    auto archiveURL = application().downloadURL();
    S3Controller::downloadLatestRelease(archiveURL, archive);

    // A subfolder of its own keeps the archive's contents apart from the archive and from the copy
    // set aside later.
    auto unpacked = staging / "unpacked";
    // The -o option makes unzip overwrite without asking, as nobody is there to answer a prompt;
    // -d names the destination.
    ProcessManager::shared().launchProcess(
        std::string(UnzipProgram::path), {"-o", archive.string(), "-d", unpacked.string()},
        platform::QualityOfService::systemDefault, platform::Operation::QueuePriority::normal, std::nullopt,
        UnzipProgram::fixedEnvironment());
    // The archive has to hold a top-level folder with the same name as the installed bundle;
    // otherwise the next check rejects the release.
    auto newBundle = unpacked / bundle.filename();
    // Runs before the installed copy is touched, so a bad release leaves that copy in place.
    requireCompleteBundle(newBundle, archiveURL);
    putInPlace(newBundle, bundle, staging);
}

std::filesystem::path Controller::detachSymbolInstances(const std::filesystem::path& fileURL,
                                                        const std::filesystem::path& outputFileURL,
                                                        const std::optional<std::filesystem::path>& temporaryFileURL,
                                                        const std::vector<std::string>& artboardIdentifiers,
                                                        SketchTool& sketchTool, bool useSymbolInstanceNames,
                                                        Logger& logger, const std::filesystem::path& plugin) {
    std::optional<std::string> temporaryFilePath;
    if (temporaryFileURL) {
        temporaryFilePath = temporaryFileURL->string();
    }
    // The values are matched by position, so their order has to follow the fields of the action.
    Context<DetachSymbolInstancesAction> context{
        {fileURL.string(), outputFileURL.string(), temporaryFilePath, artboardIdentifiers, useSymbolInstanceNames}};
    // Passing false makes SketchTool add --without-activating.
    auto printed = sketchTool.run(std::string(runActionCommandIdentifier), plugin.string(), false,
                                  platform::json::encodeToText(context));

    std::optional<std::string> printedText;
    // Output that is not valid UTF-8 leaves printedText unset: it is neither logged nor decoded,
    // and the trimming code can rely on valid input.
    if (platform::json::isValidUTF8(printed)) {
        printedText = std::move(printed);
    }
    // Comes before the file check, so a failure the plugin reports is thrown in preference to the
    // less telling missing file.
    handlePrinted(printedText, logger);

    // The temporary path, when given, is where the result is expected; otherwise it is the output
    // path.
    auto result = temporaryFileURL.value_or(outputFileURL);
    if (platform::fs::exists(result)) {
        return result;
    }
    auto url = platform::Url::fileUrl(result.string());
    logger.logWarning("Locating Sketch file failed at " + url.absoluteString(), "");
    // Carries the printed text along, so the caller can show what the plugin said when no file
    // appeared.
    throw PluginError(PluginError::LocatingOutputFile{url, printedText});
}

} // namespace quarveltool
