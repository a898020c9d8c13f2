// The property-list reader (XML and binary) and the directives read from a property-list file.

#include "FuzzTarget.hpp"
#include "InMemoryFile.hpp"

#include "Platform/PropertyList.hpp"
#include "QuarvelTool/Models/SketchDirectives.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readRefusingWithErrorsOnly(data, size, [](std::string_view bytes) {
        platform::PropertyList::parse(bytes);
        quarveltool::SketchDirectives::read(InMemoryFile(bytes).path());
    });
}
