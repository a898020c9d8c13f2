/*
 * Checks the two texts a failure can yield: the kind and message that ErrorManager::handle gives
 * for the user, and the what() text meant for the log. Both tests run through a table whose
 * entries throw a real exception, catch it as std::exception and compare the result, so the
 * mapping has to recognise the concrete type behind the base reference. Messages shared by several
 * entries are built once, above the tables.
 */
#include "QuarvelTool/Controllers/ErrorManager.hpp"

#include "QuarvelTool/Constant.hpp"
#include "QuarvelTool/Controllers/PluginError.hpp"
#include "QuarvelTool/Controllers/ProcessManagerError.hpp"
#include "QuarvelTool/Models/ExportingImageError.hpp"
#include "QuarvelTool/Models/SketchDirectives.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Json/Errors.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

using quarveltool::OutputError;
using Kind = OutputError::Kind;

namespace {

// Spelled out byte by byte: U+261D U+FE0F, and the quotation marks U+201C and U+201D.
const std::string pointingFinger = "\xE2\x98\x9D\xEF\xB8\x8F";
const std::string openingQuote = "\xE2\x80\x9C";
const std::string closingQuote = "\xE2\x80\x9D";

// Expected for failures that are neither a known type nor tied to a file; they are reported with
// the kind processManager.
const std::string fallback = "Exporting artboards failed with an unusual error.";
// Expected for every error in the process runner's domain, whatever its code or output: the
// "unzip: bad zipfile" of one case does not show up in it.
const std::string processFailure = "Extracting Sketch document and library documents failed with an unusual error.";

// Takes the bare file name, since the message quotes only the last component of a path:
// "/a/b.json" is shown as "b.json".
std::string fileCopyMessage(const std::string& name) {
    return "Copying " + openingQuote + name + closingQuote + " to a temporary directory failed.\n\n" + pointingFinger +
           " Make sure that you have access to the file or try disabling unused libraries.";
}

// Gets the error from a real failed read, so that the test depends on what readFile actually
// reports and not on a copy built by hand. Should the read succeed, the logic_error thrown instead
// would not match the expected kind, and the case would fail.
platform::FileError missingFileError(const std::string& path) {
    try {
        platform::fs::readFile(path);
    } catch (const platform::FileError& error) {
        return error;
    }
    throw std::logic_error("reading a missing file succeeded");
}

std::string processDomain() {
    return std::string(quarveltool::Constant::processManagerErrorDomain);
}

// The failure is kept as a function that throws it, not as a stored std::exception, which would
// slice off the concrete type that the mapping depends on.
struct Case {
    const char* name;
    std::function<void()> raise;
    Kind kind;
    std::string description;
};

} // namespace

TEST(ErrorManager, MapsEveryFailureToItsKindAndMessage) {
    using Directives = quarveltool::SketchDirectives::Error;
    using quarveltool::ExportingImageError;
    using quarveltool::PluginError;
    using quarveltool::ProcessManagerError;
    // The name of each case appears only in the failure output, and the description has to match
    // to the last character. The last two cases cover bad_alloc and bad_array_new_length, which
    // derives from it, and expect the same message for both.
    const Case cases[] = {
        {"directives: invalid data", [] { throw Directives(Directives::Case::invalidData); }, Kind::sketchDirectives,
         "Collecting data from the Sketch plugin failed with an error."},
        {"directives: sketchtool not found", [] { throw Directives(Directives::Case::locateSketchToolFailed); },
         Kind::sketchDirectives,
         "Locating SketchTool failed.\n\n" + pointingFinger +
             " You might be using an older version of Sketch, please try updating."},
        {"directives: incompatible version", [] { throw Directives(Directives::Case::incompatibleVersion); },
         Kind::sketchDirectives, "Collecting data from the Sketch plugin failed with incompatible Sketch version."},
        {"plugin: no output file",
         [] {
             // Neither the URL nor the log text given here appears in the expected message.
             throw PluginError(PluginError::LocatingOutputFile{platform::Url::fileUrl("/tmp/out.sketch"), "log"});
         },
         Kind::tindrelPlugin, "Locating output file failed."},
        {"plugin: fatal record",
         [] {
             // The record's message is passed on unchanged, while its detail, "trace", is left
             // out.
             throw PluginError(PluginError::HavingFatal{"Detaching crashed.", "trace"});
         },
         Kind::tindrelPlugin, "Detaching crashed."},
        {"plugin: error record",
         [] {
             throw PluginError(PluginError::HavingError{"No artboards.", ""});
         },
         Kind::tindrelPlugin, "No artboards."},
        {"export: too large",
         [] { throw ExportingImageError("Artboard Home is too large.", ExportingImageError::Kind::tooLarge); },
         Kind::exportingImage,
         "Artboard Home is too large.\n\n" + pointingFinger +
             " You can divide the artboard into multiple artboards and export again."},
        {"export: unusual", [] { throw ExportingImageError("No image.", ExportingImageError::Kind::unusual); },
         Kind::exportingImage, "Exporting image failed with an unusual error.\n\nNo image."},
        {"process failed", [] { throw ProcessManagerError::processFailed(9, "", "unzip: bad zipfile"); },
         Kind::processManager, processFailure},
        {"process returned no data", [] { throw ProcessManagerError::noDataReturned(); }, Kind::processManager,
         processFailure},
        {"process failure that also names a file",
         [] {
             // The domain takes precedence over the file: despite NSFilePath, no copy message for
             // document.json is expected.
             throw platform::Error(processDomain(), 1, "Process failed.", {{"NSFilePath", "/x/document.json"}});
         },
         Kind::processManager, processFailure},
        {"missing file", [] { throw missingFileError("/nonexistent/quarveltool/document.json"); }, Kind::fileManager,
         fileCopyMessage("document.json")},
        {"directives path that names no place",
         [] {
             // The path inside the error is empty, so there is no file name to quote and the
             // message names the directives entry instead.
             throw quarveltool::SketchDirectives::PathError(
                 "sketchtoolPath",
                 platform::FileError(platform::FileError::Code::noSuchFile, "Resolving the path failed", ""));
         },
         Kind::fileManager,
         "The entry " + openingQuote + "sketchtoolPath" + closingQuote + " of the directives file names no place."},
        {"file path with a trailing slash",
         [] {
             // The trailing slash must not produce an empty name: "/Libraries/Kit.sketch/" gives
             // "Kit.sketch".
             throw platform::Error("NSCocoaErrorDomain", 4, "gone", {{"NSFilePath", "/Libraries/Kit.sketch/"}});
         },
         Kind::fileManager, fileCopyMessage("Kit.sketch")},
        {"file path without a slash",
         [] {
             // With no slash to split at, the whole string is the name.
             throw platform::Error("NSCocoaErrorDomain", 4, "gone", {{"NSFilePath", "Kit.sketch"}});
         },
         Kind::fileManager, fileCopyMessage("Kit.sketch")},
        {"domain that differs from the process runner's only in case",
         [] {
             throw platform::Error(processDomain() + "x", 1, "x", {{"NSFilePath", "/a/b.json"}});
         },
         Kind::fileManager, fileCopyMessage("b.json")},
        {"file path that is a number",
         [] {
             // A path that is not a string counts as no path, which leads to the fallback message
             // and not to a failure while reading the value.
             throw platform::Error("NSCocoaErrorDomain", 4, "gone", {{"NSFilePath", 42LL}});
         },
         Kind::processManager, fallback},
        {"decoding failure",
         [] { throw platform::json::DecodingError(platform::json::DecodingError::Kind::keyNotFound, {"pages"}, "x"); },
         Kind::processManager, fallback},
        {"platform error without a file", [] { throw platform::Error("NSURLErrorDomain", -1009, "offline"); },
         Kind::processManager, fallback},
        {"failure outside the platform", [] { throw std::runtime_error("boom"); }, Kind::processManager, fallback},
        {"allocation failure", [] { throw std::bad_alloc(); }, Kind::fileManager,
         "The document needs more memory than is available.\n\n" + pointingFinger +
             " Close other applications or divide the document into smaller ones, then try again."},
        {"allocation failure of an array", [] { throw std::bad_array_new_length(); }, Kind::fileManager,
         std::string(quarveltool::ErrorManager::insufficientMemoryMessage)},
    };
    // Shared by all the cases, so that the check after the loop covers every call to handle.
    quarveltool::Logger logger;
    for (const auto& c : cases) {
        try {
            c.raise();
            // Reached only if the entry returned without throwing, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << c.name << ": nothing raised";
        } catch (const std::exception& error) {
            EXPECT_EQ(quarveltool::ErrorManager::handle(error, logger), (OutputError{c.kind, c.description})) << c.name;
        }
    }
    // Mapping a failure writes nothing to the logger, whichever kind it turns out to be.
    EXPECT_TRUE(logger.logs.empty());
}

// Here what() is checked directly, without ErrorManager. Unlike the user's message, this text
// keeps the details: the type or case, the fields and the quoted output.
TEST(ErrorManager, DescribesTheToolsOwnFailuresForTheLog) {
    using quarveltool::PluginError;
    struct DescriptionCase {
        std::function<void()> raise;
        std::string description;
    };
    // In the process failure, the status 2 becomes the code and the error output is quoted, while
    // the empty second argument leaves no trace in the text.
    const DescriptionCase cases[] = {
        {[] {
             throw quarveltool::SketchDirectives::Error(
                 quarveltool::SketchDirectives::Error::Case::incompatibleVersion);
         },
         "incompatibleVersion"},
        {[] {
             throw PluginError(PluginError::HavingError{"No artboards.", "none selected"});
         },
         R"(havingError(message: "No artboards.", detail: "none selected"))"},
        {[] {
             // The space of the path is percent-encoded in the URL, as "a%20b.sketch", and an
             // absent output is written as nil.
             throw PluginError(
                 PluginError::LocatingOutputFile{platform::Url::fileUrl("/tmp/a b.sketch"), std::nullopt});
         },
         "locatingOutputFile(url: file:///tmp/a%20b.sketch, standartOutput: nil)"},
        {[] { throw quarveltool::ExportingImageError("Too big.", quarveltool::ExportingImageError::Kind::tooLarge); },
         R"(ExportingImageError(description: "Too big.", kind: tooLarge))"},
        {[] { throw quarveltool::ProcessManagerError::processFailed(2, "", "no such file"); },
         "Error Domain=" + processDomain() + R"( Code=2 "Process failed." standardErrorString="no such file")"},
    };
    for (const auto& c : cases) {
        try {
            c.raise();
            ADD_FAILURE() << c.description << ": nothing raised";
        } catch (const std::exception& error) {
            // what() returns a C string, but the std::string on the other side makes this a
            // comparison of text, not of pointers.
            EXPECT_EQ(error.what(), c.description);
        }
    }
}
