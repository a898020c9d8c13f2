#include "Platform/Http.hpp"

#include "Support/LittleAddressSpace.hpp"
#include "Support/SanitizedBuild.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The HTTP client library is loaded on the first request; each case runs in a fresh process, where it is not yet.
TEST(HttpMemory, AClientLibraryThatCannotBeLoadedForWantOfMemoryIsAShortageOfMemory) {
    SKIP_IF_SANITIZED_BUILD(fixture::sanitizedBuildLacks::addressSpaceLimit);
    for (std::size_t room : {std::size_t{256} << 10, std::size_t{1} << 20, std::size_t{4} << 20}) {
        SCOPED_TRACE(room);
        fixture::expectOutcomeWithLittleRoom(
            [] { platform::Http::get(*platform::Url::make("http://127.0.0.1:1/"), std::chrono::seconds(1)); }, room,
            fixture::RoomOutcome::outOfMemory);
    }
}

} // namespace
