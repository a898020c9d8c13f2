// The decoding of a Sketch document's page files, with their layers, styles and archived texts.

#include "FuzzTarget.hpp"

#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Models/Sketch/Page.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readRefusingWithErrorsOnly(data, size, [](std::string_view text) {
        platform::json::decodeText<QuarvelKit::Page>(text);
    });
}
