/*
 * Derives the tool's data folder and temporary folder from the environment and keeps each in a
 * function-local static. The environment is therefore read at the first call for a folder, and
 * later changes to it go unnoticed.
 */
#include "QuarvelTool/Constant.hpp"

#include "Platform/FatalError.hpp"
#include "Platform/FileSystem.hpp"

#include <optional>

namespace quarveltool {

namespace {

std::filesystem::path locateApplicationSupportDirectory() {
    auto dataHome = platform::fs::absoluteFolderFromEnvironment("XDG_DATA_HOME");
    if (!dataHome) {
        auto home = platform::fs::homeDirectory();
        if (!home) {
            platform::fatalError("Locating application support directory path failed");
        }
        // With a home of /home/u the result is /home/u/.local/share followed by the identifier;
        // the dereference relies on the fatal error above not returning.
        dataHome = *home / ".local" / "share";
    }
    return *dataHome / Constant::toolIdentifier;
}

std::filesystem::path locateTemporaryDirectory() {
    auto temporary = platform::fs::absoluteFolderFromEnvironment("TMPDIR").value_or(std::filesystem::path("/tmp"));
    return temporary / Constant::toolIdentifier;
}

} // namespace

const std::filesystem::path& Constant::applicationSupportDirectory() {
    static const std::filesystem::path directory = locateApplicationSupportDirectory();
    return directory;
}

const std::filesystem::path& Constant::temporaryDirectory() {
    static const std::filesystem::path directory = locateTemporaryDirectory();
    return directory;
}

} // namespace quarveltool
