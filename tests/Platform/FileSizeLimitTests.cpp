/*
 * Checks that a file-size limit ends a child's writing at the limit, and that the parent's own
 * limit is afterwards what it was. The limit reaches a child in two ways: a FileSizeLimit object
 * held while the child starts, or the limit argument of Process::launch. The children are system
 * tools run through runToEnd, which waits for their termination, and the tests then compare that
 * termination and the sizes of the files left behind.
 */
#include "Platform/FileSizeLimit.hpp"
#include "Platform/Process.hpp"

#include "Support/LittleAddressSpace.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::FileSizeLimit;
using platform::Process;

// In bytes: 1 << 20 is 1048576, so a child told to write twice the limit aims for 2097152.
constexpr std::uint64_t limit = 1 << 20;

rlimit currentLimit() {
    rlimit current{};
    ::getrlimit(RLIMIT_FSIZE, &current);
    return current;
}

Process::Termination runToEnd(const std::string& executablePath, const std::vector<std::string>& arguments,
                              std::optional<std::uint64_t> fileSizeLimit = std::nullopt) {
    // The callback holds a reference to this local promise, so the function must not return before
    // it has run; waiting on the future ensures that and also keeps the process object alive until
    // the end.
    std::promise<Process::Termination> ended;
    auto process = Process::launch(
        executablePath, arguments,
        [&ended](Process::Termination termination) { ended.set_value(std::move(termination)); }, fileSizeLimit);
    return ended.get_future().get();
}

class FileSizeLimitTest : public ::testing::Test {
protected:
    FileSizeLimitTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "FileSizeLimitTests.XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs a buffer it may
        // change.
        folder_ = ::mkdtemp(pattern.data());
    }
    ~FileSizeLimitTest() override { std::filesystem::remove_all(folder_); }

    // Has a child write twice the limit into the file.
    Process::Termination writeTwiceTheLimit(const std::filesystem::path& file) {
        // The word "sh" fills $0, so the byte count is $1 and the file $2. With exec, head takes
        // the shell's place and its death by signal is seen directly, not as a shell's exit
        // status.
        return runToEnd("/bin/sh", {"-c", "exec head -c $1 /dev/zero > \"$2\"", "sh", std::to_string(2 * limit), file});
    }

    std::filesystem::path folder_;
};

TEST_F(FileSizeLimitTest, AChildStartedWhileItHoldsIsEndedWhereItWritesPastItAndTheEarlierLimitComesBack) {
    auto earlier = currentLimit();
    {
        FileSizeLimit held(limit);
        auto termination = writeTwiceTheLimit(folder_ / "held");
        EXPECT_EQ(termination.reason, Process::Termination::Reason::uncaughtSignal);
        EXPECT_EQ(termination.status, SIGXFSZ);
        // Bytes up to the limit are still written, so the file ends at exactly 1048576.
        EXPECT_EQ(std::filesystem::file_size(folder_ / "held"), limit);
    }
    EXPECT_EQ(currentLimit().rlim_cur, earlier.rlim_cur);
    EXPECT_EQ(currentLimit().rlim_max, earlier.rlim_max);
    auto termination = writeTwiceTheLimit(folder_ / "after");
    EXPECT_EQ(termination.status, 0);
    EXPECT_EQ(std::filesystem::file_size(folder_ / "after"), 2 * limit);
}

TEST(FileSizeLimit, ALowerLimitInForceStays) {
    fixture::expectInFreshProcess(
        [] {
            // The soft limit becomes 262144 bytes, a quarter of what is then asked for. It is set
            // in a fresh process so that the other tests keep theirs.
            rlimit lower{.rlim_cur = limit / 4, .rlim_max = RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &lower);
            FileSizeLimit held(limit);
            return currentLimit().rlim_cur == limit / 4 ? 0 : 1;
        },
        0);
}

// Unzip started with a file-size limit, as dump starts it, follows what the archive's data expand to: where they expand
// past the limit, it stops there, ended by the signal or failing on the short write that reaches it, whichever its
// writes meet first. The limit is the child's alone.
TEST_F(FileSizeLimitTest, UnzipStartedWithALimitStopsWhereAMemberExpandsPastIt) {
    // The archive is made without a limit, since zeros itself is twice as large. Zeros compress to
    // very little, so what meets the limit later is the expanded member and not the archive.
    auto made = runToEnd("/bin/sh", {"-c", "cd \"$1\" && head -c $2 /dev/zero > zeros && zip -q zeros.zip zeros && rm zeros",
                                     "sh", folder_, std::to_string(2 * limit)});
    ASSERT_EQ(made.status, 0) << made.standardError;

    auto earlier = currentLimit();
    auto termination =
        runToEnd("/usr/bin/unzip", {(folder_ / "zeros.zip").string(), "-d", (folder_ / "out").string()}, limit);

    bool endedBySignal = termination.reason == Process::Termination::Reason::uncaughtSignal;
    EXPECT_TRUE(endedBySignal ? termination.status == SIGXFSZ : termination.status != 0) << termination.standardError;
    EXPECT_LE(std::filesystem::file_size(folder_ / "out" / "zeros"), limit);
    EXPECT_EQ(currentLimit().rlim_cur, earlier.rlim_cur);
}

} // namespace
