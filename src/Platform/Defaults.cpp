/*
 * Looks up a property list by suite name in a preferences folder and keeps its parsed values for
 * lookup by key. The one-argument suite() finds the folder and passes it to the two-argument one,
 * which checks the name before building a path from it and reads the file once. Later lookups use
 * only the values in memory.
 */
#include "Platform/Defaults.hpp"

#include "Platform/FileSystem.hpp"

#include <string>

namespace platform {

namespace {

constexpr std::string_view propertyListExtension = ".plist";

bool isFileName(std::string_view name) {
    // The explicit length 2 keeps the NUL in the set; without it the view would end after the
    // slash.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Only a regular file is read: a pipe or device in its place would block the read or never end it.
std::optional<PropertyList> readValues(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    try {
        return PropertyList::parse(fs::readFile(file));
    } catch (const FileError&) {
        // Reached when the file goes or turns unreadable after the check above.
        return std::nullopt;
    }
}

} // namespace

std::optional<std::filesystem::path> Defaults::standardPreferencesDirectory() {
    if (auto directory = fs::absoluteFolderFromEnvironment(preferencesDirectoryEnvironmentVariable)) {
        return directory;
    }
    if (auto home = fs::homeDirectory()) {
        return *home / "Library" / "Preferences";
    }
    return std::nullopt;
}

std::optional<Defaults> Defaults::suite(std::string_view suiteName, const std::filesystem::path& preferencesDirectory) {
    if (!isFileName(suiteName)) {
        return std::nullopt;
    }
    // The extension is appended as text: "com.example.app" becomes "com.example.app.plist",
    // whereas replace_extension would drop ".app".
    auto values = readValues(preferencesDirectory / (std::string(suiteName) + std::string(propertyListExtension)));
    if (!values || values->dictionary() == nullptr) {
        return Defaults(PropertyList{PropertyList::Dictionary{}});
    }
    return Defaults(std::move(*values));
}

std::optional<Defaults> Defaults::suite(std::string_view suiteName) {
    auto directory = standardPreferencesDirectory();
    if (!directory) {
        return std::nullopt;
    }
    return suite(suiteName, *directory);
}

const PropertyList* Defaults::object(std::string_view key) const {
    return values_.member(key);
}

} // namespace platform
