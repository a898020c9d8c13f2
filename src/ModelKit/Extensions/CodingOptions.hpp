#pragma once

#include "Platform/Json/UserInfo.hpp"

#include <string_view>

namespace ModelKit {

// The Boolean options a coder carries in its user info.
struct CodingUserInfoKey {
    // The import form: decoders give fresh local identifiers and import-only fields are read and written.
    static constexpr std::string_view fromImportSource = "fromImportSource";
    // A narrower form for the extension.
    static constexpr std::string_view forExtension = "forExtension";
    // Collections write their own identifier.
    static constexpr std::string_view forStorybookSuggestion = "forStorybookSuggestion";
};

inline bool isImportForm(const platform::json::UserInfo& userInfo) {
    return userInfo.isOn(CodingUserInfoKey::fromImportSource);
}

// The model's one tolerance: two numbers are the same when they differ by at most 0.0001.
inline bool isAlmostEqual(double first, double second) {
    double difference = first - second;
    return (difference < 0 ? -difference : difference) <= 0.0001;
}

} // namespace ModelKit
