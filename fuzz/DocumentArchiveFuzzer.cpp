// The reading of a .sketch archive's zip directory and local headers, and the inflating of its document files, that
// dump does before unpacking to refuse a decompression bomb.

#include "FuzzTarget.hpp"
#include "InMemoryFile.hpp"

#include "QuarvelTool/Extensions/DocumentArchiveExpansion.hpp"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readRefusingWithErrorsOnly(data, size, [](std::string_view bytes) {
        InMemoryFile archive(bytes);
        // Without the file every later input would go unread: the process is out of descriptors, as a reading that
        // leaks one would leave it.
        if (!archive.isWritten()) {
            std::fputs("The in-memory archive could not be made.\n", stderr);
            std::abort();
        }
        quarveltool::DocumentArchiveExpansion::requireModestExpansion(archive.path());
    });
}
