#pragma once

#include "Platform/Json/Errors.hpp"
#include "Platform/Json/Reader.hpp"

#include <optional>
#include <string_view>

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

} // namespace QuarvelKitTests
