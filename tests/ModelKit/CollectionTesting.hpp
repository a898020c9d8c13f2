#pragma once

#include "Platform/Json/Reader.hpp"

#include <initializer_list>
#include <string>
#include <string_view>

// Helpers of the version-collection tests.
namespace collectiontesting {

inline platform::json::CodingContext contextWith(std::initializer_list<std::string_view> options) {
    platform::json::CodingContext context;
    for (auto option : options) {
        context.userInfo.set(std::string(option), true);
    }
    return context;
}

// The top-level keys of a JSON object text, in order, joined by commas.
inline std::string keysOf(const std::string& text) {
    platform::json::Reader reader;
    std::string keys;
    for (auto key : reader.parse(text, {}).container().allKeys()) {
        keys += (keys.empty() ? "" : ",") + std::string(key);
    }
    return keys;
}

} // namespace collectiontesting
