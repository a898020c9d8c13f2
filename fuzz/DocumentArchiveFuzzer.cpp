// The check that dump makes of a .sketch archive before unpacking it: the reading of its end records, directory, local
// headers and data descriptors, the inflating of its members, and the copy of what unzip reads of the members dump
// extracts, made as the check reads them. The bound is small enough for an input of a few kilobytes to pass it, so that
// the refusal for expanding too far is reached too.

#include "FuzzTarget.hpp"
#include "InMemoryFile.hpp"

#include "QuarvelTool/Extensions/DocumentArchiveExpansion.hpp"

namespace {

constexpr quarveltool::GenerousBound smallBound{.amount = 64 << 10, .ratio = 4};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readRefusingWithErrorsOnly(data, size, [](std::string_view bytes) {
        InMemoryFile document(bytes);
        InMemoryFile copyFile("");
        quarveltool::archive::ArchiveCopy copy(copyFile.descriptor(), document.path(), "/fuzz");
        quarveltool::archive::ArchiveFile file(document.descriptor(), document.path(), &copy);
        quarveltool::DocumentArchiveExpansion::check(file, document.path(), smallBound,
                                                     quarveltool::UnzipSelection::documentMembers());
    });
}
