/*
 * Maps an exception to a kind of output error and a text for the user by testing its dynamic type,
 * one candidate after another. Failures with a type of their own are recognised first and give
 * their own text or one chosen by their case. What remains is judged as a general platform error,
 * by its domain and then by the file path in its user info. Anything still unrecognised gets one
 * generic message, so each path returns a result.
 */
#include "QuarvelTool/Controllers/ErrorManager.hpp"

#include "QuarvelTool/Constant.hpp"
#include "QuarvelTool/Controllers/PluginError.hpp"
#include "QuarvelTool/Models/ExportingImageError.hpp"
#include "QuarvelTool/Models/RefusedDocumentError.hpp"
#include "QuarvelTool/Models/SketchDirectives.hpp"

#include "Platform/Error.hpp"

#include <new>
#include <string_view>

namespace quarveltool {

namespace {

// A blank line and then U+261D, with U+FE0F asking for its emoji form; it sets the advice on what
// to try apart from the statement of what failed.
constexpr std::string_view hint = "\n\n\u261D\uFE0F ";

std::string sketchDirectivesMessage(SketchDirectives::Error::Case failure) {
    switch (failure) {
    case SketchDirectives::Error::Case::invalidData:
        return "Collecting data from the Sketch plugin failed with an error.";
    case SketchDirectives::Error::Case::locateSketchToolFailed:
        return "Locating SketchTool failed." + std::string(hint) +
               "You might be using an older version of Sketch, please try updating.";
    case SketchDirectives::Error::Case::incompatibleVersion:
        return "Collecting data from the Sketch plugin failed with incompatible Sketch version.";
    }
    // Reached by a value that has no case above, which gets the same text as invalid data. With no
    // default label in the switch, compilers can warn about an enumerator left out.
    return "Collecting data from the Sketch plugin failed with an error.";
}

std::string exportingImageMessage(const ExportingImageError& error) {
    if (error.kind() == ExportingImageError::Kind::tooLarge) {
        return error.message() + std::string(hint) +
               "You can divide the artboard into multiple artboards and export again.";
    }
    return "Exporting image failed with an unusual error.\n\n" + error.message();
}

// The part after the last "/", a trailing "/" ignored; the root stays "/".
std::string lastPathComponent(std::string_view path) {
    // For "/a/b/" the last character that is not a slash is at 3, the trimmed path is "/a/b", its
    // last slash is at 2, and the result is "b". A path of slashes alone gives "/", an empty one
    // stays empty, and one without a slash is returned whole.
    auto end = path.find_last_not_of('/');
    if (end == std::string_view::npos) {
        return std::string(path.empty() ? "" : "/");
    }
    auto trimmed = path.substr(0, end + 1);
    auto slash = trimmed.rfind('/');
    return std::string(slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1));
}

// What any failure that names neither the process runner nor a file becomes.
OutputError fallbackOutput() {
    return {OutputError::Kind::processManager, "Exporting artboards failed with an unusual error."};
}

// Null when the error carries no path or holds something other than a string under that key. The
// pointer leads into the error's own user info, so it must not outlive the error.
const std::string* filePath(const platform::Error& error) {
    auto found = error.userInfo().find(platform::filePathKey);
    if (found == error.userInfo().end()) {
        return nullptr;
    }
    return std::get_if<std::string>(&found->second);
}

OutputError platformErrorOutput(const platform::Error& error) {
    // The domain is tested before the path, so a process failure keeps this message even if its
    // user info also names a file.
    if (error.domain() == Constant::processManagerErrorDomain) {
        return {OutputError::Kind::processManager,
                "Extracting Sketch document and library documents failed with an unusual error."};
    }
    if (auto path = filePath(error)) {
        return {OutputError::Kind::fileManager, "Copying \u201C" + lastPathComponent(*path) +
                                                    "\u201D to a temporary directory failed." + std::string(hint) +
                                                    "Make sure that you have access to the file or try disabling "
                                                    "unused libraries."};
    }
    return fallbackOutput();
}

} // namespace

OutputError ErrorManager::handle(const std::exception& error, const Logger&) {
    if (auto directivesError = dynamic_cast<const SketchDirectives::Error*>(&error)) {
        return {OutputError::Kind::sketchDirectives, sketchDirectivesMessage(directivesError->failure())};
    }
    // PluginError derives from platform::Error, so this test must stay ahead of the platform one
    // below; otherwise the plugin's own reason would give way to a general message.
    if (auto pluginError = dynamic_cast<const PluginError*>(&error)) {
        return {OutputError::Kind::tindrelPlugin, pluginError->reason()};
    }
    if (auto exportingImageError = dynamic_cast<const ExportingImageError*>(&error)) {
        return {OutputError::Kind::exportingImage, exportingImageMessage(*exportingImageError)};
    }
    if (auto directivesPath = dynamic_cast<const SketchDirectives::PathError*>(&error)) {
        return {OutputError::Kind::fileManager,
                "The entry \u201C" + directivesPath->key() + "\u201D of the directives file names no place."};
    }
    if (auto refusedDocument = dynamic_cast<const RefusedDocumentError*>(&error)) {
        return {OutputError::Kind::fileManager, refusedDocument->message()};
    }
    // This also covers a child process that could not be started for want of memory, which the
    // process runner reports as std::bad_alloc.
    if (dynamic_cast<const std::bad_alloc*>(&error)) {
        return {OutputError::Kind::fileManager, std::string(insufficientMemoryMessage)};
    }
    if (auto platformError = dynamic_cast<const platform::Error*>(&error)) {
        return platformErrorOutput(*platformError);
    }
    return fallbackOutput();
}

} // namespace quarveltool
