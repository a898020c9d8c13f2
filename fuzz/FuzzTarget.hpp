#pragma once

// What every fuzz target shares: libFuzzer's entry point and the one kind of failure a hostile input may cause.

#include "Platform/Error.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Runs the reader on the bytes. A reader may refuse them with a platform error, which is the failure the tool
// reports; anything else escaping, a crash, a sanitizer report or a leak is a fault.
template <class Read> int readRefusingWithErrorsOnly(const std::uint8_t* data, std::size_t size, Read&& read) {
    try {
        read(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const platform::Error&) {
    }
    return 0;
}
