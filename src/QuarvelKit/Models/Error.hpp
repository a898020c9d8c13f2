#pragma once

#include "Platform/Json/Errors.hpp"

#include <exception>
#include <filesystem>
#include <variant>

namespace QuarvelKit {

// Why a document could not be loaded through its path's cached result.
struct Error {
    // A file could not be read; `url` is always the .sketch file, whichever file of its unpacked copy failed.
    struct Reading {
        std::filesystem::path url;
        std::exception_ptr underlyingError;
    };
    // A file was read but its JSON did not decode.
    struct Decoding {
        platform::json::DecodingError underlyingError;
    };

    std::variant<Reading, Decoding> value;

    static Error reading(std::filesystem::path url, std::exception_ptr underlyingError);
    static Error decoding(platform::json::DecodingError underlyingError);
};

} // namespace QuarvelKit
