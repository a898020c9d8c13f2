// The property-list reader (XML and binary) and the directives read from a property-list file.

#include "FuzzTarget.hpp"

#include "Platform/PropertyList.hpp"
#include "QuarvelTool/Models/SketchDirectives.hpp"

#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The directives are read from a path: an in-memory file gives them one without touching the disk.
class InMemoryFile {
public:
    explicit InMemoryFile(std::string_view bytes) : descriptor_(::memfd_create("directives", MFD_CLOEXEC)) {
        isWritten_ = descriptor_ >= 0 &&
                     ::write(descriptor_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    ~InMemoryFile() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    InMemoryFile(const InMemoryFile&) = delete;
    InMemoryFile& operator=(const InMemoryFile&) = delete;

    bool isWritten() const { return isWritten_; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(descriptor_); }

private:
    int descriptor_;
    bool isWritten_ = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readRefusingWithErrorsOnly(data, size, [](std::string_view bytes) {
        platform::PropertyList::parse(bytes);
        InMemoryFile file(bytes);
        if (file.isWritten()) {
            quarveltool::SketchDirectives::read(file.path());
        }
    });
}
