#include "QuarvelTool/Constant.hpp"

#include "Platform/FatalError.hpp"

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace quarveltool {

namespace {

// An environment variable that names an absolute folder; relative or empty values are ignored.
std::optional<std::filesystem::path> absoluteFolderFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value != '/') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> homeDirectory() {
    if (auto home = absoluteFolderFromEnvironment("HOME")) {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir == '/') {
        return std::filesystem::path(entry->pw_dir);
    }
    return std::nullopt;
}

std::filesystem::path locateApplicationSupportDirectory() {
    auto dataHome = absoluteFolderFromEnvironment("XDG_DATA_HOME");
    if (!dataHome) {
        auto home = homeDirectory();
        if (!home) {
            platform::fatalError("Locating application support directory path failed");
        }
        dataHome = *home / ".local" / "share";
    }
    return *dataHome / Constant::toolIdentifier;
}

std::filesystem::path locateTemporaryDirectory() {
    auto temporary = absoluteFolderFromEnvironment("TMPDIR").value_or(std::filesystem::path("/tmp"));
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
