#pragma once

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

} // namespace fixture
