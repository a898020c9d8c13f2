// Preloaded into the tool (LD_PRELOAD) by the tests of its memory bound: each write to a regular file first asks for a
// block past any bound through the form of operator new that cannot throw, as a sort asks for its buffer and does
// without it when refused, so that the bound is passed while the output is written and nothing fails for it. With
// QUARVEL_TEST_REMOVAL_ALLOCATES set, each removal of a file also allocates a little through the plain operator new,
// which can throw, as a destructor that removes what it made and allocates to do so would while a failure unwinds
// through it. Both reach the tool's own allocation functions, which count against its bound.

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

using Writing = ssize_t (*)(int, const void*, size_t);
using Removal = int (*)(const char*);

// A pebibyte: more than any bound allows, and less than the most a heap could be asked for.
constexpr std::size_t pastAnyBound = std::size_t{1} << 50;

} // namespace

extern "C" ssize_t write(int descriptor, const void* bytes, size_t count) {
    static const auto next = reinterpret_cast<Writing>(::dlsym(RTLD_NEXT, "write"));
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        void* volatile block = ::operator new(pastAnyBound, std::nothrow);
        ::operator delete(block);
    }
    return next(descriptor, bytes, count);
}

extern "C" int unlink(const char* path) {
    static const auto next = reinterpret_cast<Removal>(::dlsym(RTLD_NEXT, "unlink"));
    static const bool isAllocating = std::getenv("QUARVEL_TEST_REMOVAL_ALLOCATES") != nullptr;
    if (isAllocating) {
        void* volatile block = ::operator new(64);
        ::operator delete(block);
    }
    return next(path);
}
