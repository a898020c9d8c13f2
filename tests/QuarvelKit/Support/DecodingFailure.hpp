#pragma once

#include "Platform/Json/Errors.hpp"
#include "Platform/Json/Reader.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QuarvelKitTests {

// The decoding error that reading the text as a T raises, or nothing when it decodes.
template <class T> std::optional<platform::json::DecodingError> decodingFailure(std::string_view json) {
    try {
        platform::json::decodeText<T>(json);
    } catch (const platform::json::DecodingError& error) {
        return error;
    }
    return std::nullopt;
}

// An object's members, each a name and its JSON text, in order.
using JsonMembers = std::vector<std::pair<std::string, std::string>>;

// The object of the members with the named one's text replaced by the value, or left out when there is none.
inline std::string objectWith(const JsonMembers& members, const std::string& key,
                              const std::optional<std::string>& value) {
    std::string json;
    for (const auto& [name, text] : members) {
        if (name == key && !value) {
            continue;
        }
        json += (json.empty() ? "{" : ",") + ("\"" + name + "\":") + (name == key ? *value : text);
    }
    return json + "}";
}

} // namespace QuarvelKitTests
