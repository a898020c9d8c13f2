// The reading of a .sketch archive's zip directory and local headers, and the inflating of its document files, that
// dump does before unpacking to refuse a decompression bomb.

#include "FuzzTarget.hpp"
#include "InMemoryFile.hpp"

#include "QuarvelTool/Extensions/DocumentArchiveExpansion.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readRefusingWithErrorsOnly(data, size, [](std::string_view bytes) {
        quarveltool::DocumentArchiveExpansion::requireModestExpansion(InMemoryFile(bytes).path());
    });
}
