// The decoding of a Sketch document's "document.json".

#include "FuzzTarget.hpp"

#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Models/Sketch/Document.hpp"

// Parses the input as one document and drops the result; only an escaping failure or a sanitizer
// report matters.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readRefusingWithErrorsOnly(data, size, [](std::string_view text) {
        platform::json::decodeText<QuarvelKit::Document>(text);
    });
}
