// The bookmark reader, which takes a file's path out of the data other applications keep in their defaults.

#include "FuzzTarget.hpp"

#include "Platform/Bookmark.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readRefusingWithErrorsOnly(data, size, [](std::string_view bytes) { platform::Bookmark::read(bytes); });
}
