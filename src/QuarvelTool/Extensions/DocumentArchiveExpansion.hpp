#pragma once

#include "QuarvelTool/Extensions/GenerousBound.hpp"

#include <filesystem>
#include <string_view>

namespace quarveltool {

// Guards the unpacking of a Sketch archive against decompression bombs. Unzip writes whatever a member's data expand
// to, whatever sizes the archive declares, so the members that dump unpacks are expanded here first, without
// writing anything, and counted. A document's JSON reaches hundreds of megabytes and compresses some tens of times;
// only what expands beyond both bounds below is refused.
struct DocumentArchiveExpansion {
    // Expanded bytes allowed for the compressed bytes of the archive's document files.
    static constexpr GenerousBound bound{.amount = std::uint64_t{512} << 20, .ratio = 100};

    // Whether dump unpacks the member: the document file and the page files.
    static bool isUnpacked(std::string_view memberName);

    // Fails with a RefusedDocumentError naming the archive when the unpacked members together expand beyond the bound, or
    // when one of them is stored in a way that cannot be counted. A file that is no zip archive passes: unzip
    // reports it.
    static void requireModestExpansion(const std::filesystem::path& archive);
};

} // namespace quarveltool
