// Whether anything the children are supervised with is destroyed when the process exits. The threads that collect the
// children's outputs and the one that takes the signals are detached and may run on while the process exits, so none
// of it may be. The objects registered to be destroyed at exit are counted as they are registered.

#include "Platform/Process.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <future>

namespace {

std::atomic<int> exitTimeDestructions{0};

} // namespace

// Every object of static storage with a destructor is registered here as it is first made; the registration is passed
// on to the C library's.
extern "C" int __cxa_atexit(void (*destroy)(void*), void* object, void* library) noexcept {
    using Registration = int (*)(void (*)(void*), void*, void*);
    static const auto registration = reinterpret_cast<Registration>(::dlsym(RTLD_NEXT, "__cxa_atexit"));
    ++exitTimeDestructions;
    return registration(destroy, object, library);
}

namespace {

// In a process of its own, in which the first child is started and awaited within the test.
TEST(ProcessLifetimeTests, nothingTheChildrenAreSupervisedWithIsDestroyedWhenTheProcessExits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int before = exitTimeDestructions.load();
            std::promise<void> ended;
            auto process = platform::Process::launch("/bin/true", {},
                                                     [&ended](platform::Process::Termination) { ended.set_value(); });
            ended.get_future().get();
            std::exit(exitTimeDestructions.load() == before ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
