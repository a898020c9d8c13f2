#pragma once

#include "Platform/Json/Coding.hpp"

#include <string>
#include <string_view>

namespace quarveltool {

// One saved version source of another application: the version and the current path of its source file.
struct VersionSource {
    struct CodingKeys {
        static constexpr std::string_view versionIdentifier = "versionIdentifier", url = "url";
    };

    std::string versionIdentifier;
    // A plain absolute path, not a URL text.
    std::string url;

    bool operator==(const VersionSource&) const = default;

    void encode(platform::json::Encoder& encoder) const;
};

} // namespace quarveltool
