// Preloaded into the tool (LD_PRELOAD) by the test of what dump unpacks while the document is replaced: right after the
// tool's read number QUARVEL_TEST_RENAME_AFTER_READ of the document QUARVEL_TEST_RENAME_TARGET, counted over read and
// pread and whatever descriptor they go through, the file QUARVEL_TEST_RENAME_SOURCE is renamed over the document, as
// another process might at that moment, and an empty file QUARVEL_TEST_RENAMED is made to tell the test it happened.
// With QUARVEL_TEST_REWRITE set, the source's bytes are written over the document's own file in its place, which is
// cut to their length, instead. The document is known by its device and inode as the tool starts.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

using Reading = ssize_t (*)(int, void*, size_t);
using PositionedReading = ssize_t (*)(int, void*, size_t, off_t);

struct Document {
    dev_t device = 0;
    ino_t inode = 0;
    bool isKnown = false;
};

Document document;
long renameAfter = 0;
std::atomic<long> reads{0};

__attribute__((constructor)) void findTheDocument() {
    const char* target = std::getenv("QUARVEL_TEST_RENAME_TARGET");
    const char* after = std::getenv("QUARVEL_TEST_RENAME_AFTER_READ");
    struct stat status {};
    if (target != nullptr && after != nullptr && ::stat(target, &status) == 0) {
        document = {status.st_dev, status.st_ino, true};
        renameAfter = std::atol(after);
    }
}

// The source's bytes in place of the document's, in the document's own file, through a descriptor of its own.
bool rewrite(const char* source, const char* target) {
    std::FILE* from = std::fopen(source, "rb");
    int to = ::open(target, O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool isWhole = from != nullptr && to >= 0;
    char bytes[1 << 16];
    for (std::size_t count; isWhole && (count = std::fread(bytes, 1, sizeof bytes, from)) > 0;) {
        isWhole = ::write(to, bytes, count) == static_cast<ssize_t>(count);
    }
    if (from != nullptr) {
        std::fclose(from);
    }
    if (to >= 0) {
        ::close(to);
    }
    return isWhole;
}

bool replace() {
    const char* source = std::getenv("QUARVEL_TEST_RENAME_SOURCE");
    const char* target = std::getenv("QUARVEL_TEST_RENAME_TARGET");
    return std::getenv("QUARVEL_TEST_REWRITE") != nullptr ? rewrite(source, target) : std::rename(source, target) == 0;
}

void afterReading(int descriptor, ssize_t count) {
    struct stat status {};
    if (!document.isKnown || count < 0 || ::fstat(descriptor, &status) != 0 || status.st_dev != document.device ||
        status.st_ino != document.inode) {
        return;
    }
    if (reads.fetch_add(1) + 1 == renameAfter && replace()) {
        ::close(::open(std::getenv("QUARVEL_TEST_RENAMED"), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    }
}

} // namespace

extern "C" ssize_t read(int descriptor, void* bytes, size_t length) {
    static const auto next = reinterpret_cast<Reading>(::dlsym(RTLD_NEXT, "read"));
    auto count = next(descriptor, bytes, length);
    afterReading(descriptor, count);
    return count;
}

extern "C" ssize_t pread64(int descriptor, void* bytes, size_t length, off_t offset) {
    static const auto next = reinterpret_cast<PositionedReading>(::dlsym(RTLD_NEXT, "pread64"));
    auto count = next(descriptor, bytes, length, offset);
    afterReading(descriptor, count);
    return count;
}

extern "C" ssize_t pread(int descriptor, void* bytes, size_t length, off_t offset) {
    return pread64(descriptor, bytes, length, offset);
}
