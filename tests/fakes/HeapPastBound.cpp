// Preloaded into the tool (LD_PRELOAD) by the tests of its memory bound: from the Nth time the heap's count of the
// bytes it holds is read on (mallinfo2), N given by QUARVEL_TEST_HEAP_PAST_BOUND_FROM, the count reads a tebibyte
// more, as though the heap had grown past any bound at that very measure. The first reading is the one the bound is
// set from; each later one is a measure of the bound, made by whatever allocation passed another step.

#include <dlfcn.h>
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace {

using HeapCount = struct mallinfo2 (*)();

long firstReadingPast() {
    const char* value = std::getenv("QUARVEL_TEST_HEAP_PAST_BOUND_FROM");
    return value != nullptr ? std::atol(value) : 0;
}

} // namespace

extern "C" struct mallinfo2 mallinfo2() {
    static const auto heapCount = reinterpret_cast<HeapCount>(::dlsym(RTLD_NEXT, "mallinfo2"));
    static const long pastFrom = firstReadingPast();
    static std::atomic<long> readings{0};
    auto info = heapCount();
    if (pastFrom > 0 && ++readings >= pastFrom) {
        info.uordblks += std::size_t{1} << 40;
    }
    return info;
}
