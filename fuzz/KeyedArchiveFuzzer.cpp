// The keyed-archive reader and the platform objects read from archives: fonts, colours, paragraph styles, URLs and
// attributed strings.

#include "FuzzTarget.hpp"

#include "Platform/ArchivedObjects.hpp"
#include "Platform/KeyedArchive.hpp"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readRefusingWithErrorsOnly(data, size, [](std::string_view text) {
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        platform::KeyedArchive::read(bytes);
        platform::unarchiveFontDescriptor(bytes);
        platform::unarchiveColor(bytes);
        platform::unarchiveParagraphStyle(bytes);
        platform::unarchiveUrl(bytes);
        platform::unarchiveAttributedString(bytes);
    });
}
