#pragma once

#include <gtest/gtest.h>

namespace fixture {

// Whether the tests and the tool are built with a sanitizer (QUARVEL_SANITIZE): there a child starts in a copy of the
// tool's memory, and the sanitizer's run-time library stands in for functions a preloaded stand-in would take over.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool isSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool isSanitizedBuild = true;
#else
inline constexpr bool isSanitizedBuild = false;
#endif
#else
inline constexpr bool isSanitizedBuild = false;
#endif

// What a sanitized build cannot give a test, each the reason such a test gives as it skips there
// (SKIP_IF_SANITIZED_BUILD).
namespace sanitizedBuildLacks {

// A limit on the address space that leaves a test's work short of memory: the sanitizers map their shadow memory,
// terabytes of address space, as the process starts, and count what they allocate as it runs against the limit too.
inline constexpr const char* addressSpaceLimit =
    "The sanitizers' shadow memory takes more address space than a limit that leaves the work short of memory";

// The C library's measure of its heap (mallinfo2), which the memory bound reads.
inline constexpr const char* heapMeasure =
    "The sanitizers' allocators stand in for the C library's, whose measure of the heap (mallinfo2) stays empty";

// The C library's heap, whose layout a test looks at.
inline constexpr const char* heapLayout = "The sanitizers' allocators lay out no heap of the C library's";

} // namespace sanitizedBuildLacks

} // namespace fixture

// Skips the test, giving the reason, in a build with a sanitizer.
#define SKIP_IF_SANITIZED_BUILD(reason)                                                                                \
    do {                                                                                                               \
        if (fixture::isSanitizedBuild) {                                                                               \
            GTEST_SKIP() << (reason);                                                                                  \
        }                                                                                                              \
    } while (false)
