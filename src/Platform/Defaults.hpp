#pragma once

#include "Platform/PropertyList.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The user defaults of another application: the values it keeps in the property list named after its bundle
// identifier in the user's preferences folder.
class Defaults {
public:
    static constexpr const char* preferencesDirectoryEnvironmentVariable = "QUARVELTOOL_PREFERENCES_DIR";

    // The folder named by the environment variable when it is an absolute path, else ~/Library/Preferences;
    // nothing when the home folder cannot be found.
    static std::optional<std::filesystem::path> standardPreferencesDirectory();

    // Opens the suite named by the bundle identifier in the folder. A name that could lead out of the folder (empty,
    // "." or "..", or holding "/" or NUL) cannot be opened. A suite without a readable dictionary property list,
    // missing or malformed, is opened with no values, as the platform opens a suite that has never been written.
    static std::optional<Defaults> suite(std::string_view suiteName, const std::filesystem::path& preferencesDirectory);
    // The same in the standard preferences folder; nothing when there is none.
    static std::optional<Defaults> suite(std::string_view suiteName);

    // The value under the key; nothing when the suite has none.
    const PropertyList* object(std::string_view key) const;

private:
    explicit Defaults(PropertyList values) : values_(std::move(values)) {}

    PropertyList values_;
};

} // namespace platform
