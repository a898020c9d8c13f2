#include "Platform/Json/Reader.hpp"

#include "Platform/FileSystem.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <new>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

using namespace platform::json;

namespace {

// The address space the process holds now.
std::size_t addressSpace() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Runs the read under a limit of the address space a little above what the process holds already, and exits 0 when
// the read fails for want of memory, 1 when it fails otherwise and 2 when it succeeds.
[[noreturn]] void readWithLittleRoom(const std::function<void()>& read, std::size_t room) {
    rlimit limit{};
    limit.rlim_cur = addressSpace() + room;
    limit.rlim_max = RLIM_INFINITY;
    ::setrlimit(RLIMIT_AS, &limit);
    int status = 2;
    try {
        read();
    } catch (const std::bad_alloc&) {
        status = 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        status = 1;
    }
    std::exit(status);
}

// The read runs in a child process, so that the limit ends with it.
void expectsMemoryFailure(const std::function<void()>& read, std::size_t room) {
    EXPECT_EXIT(readWithLittleRoom(read, room), ::testing::ExitedWithCode(0), "");
}

// A text of 4 MB: the parser's buffers for it take more than 60 MB.
std::string largeText() { return R"({"text": ")" + std::string(std::size_t{4} << 20, 't') + R"("})"; }

} // namespace

TEST(ReaderMemory, ParserBuffersThatCannotBeAllocatedFailAsAnyAllocation) {
    auto text = largeText();
    // Room for the reader's copy of the text, not for the parser's buffers.
    expectsMemoryFailure([&text] { Reader().parse(text, {}); }, std::size_t{16} << 20);
}

TEST(ReaderMemory, FilesThatCannotBeMappedOrParsedFailAsAnyAllocation) {
    fixture::TemporaryFolder folder;
    auto path = folder / "large.json";
    platform::fs::writeFile(path, largeText());
    struct Case {
        const char* name;
        std::size_t room;
    };
    // A file that cannot be mapped is read into a buffer instead, which the heap may still hold room for.
    const Case cases[] = {{"no room for the mapping", std::size_t{1} << 20},
                          {"room for the mapping alone", std::size_t{16} << 20}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        expectsMemoryFailure([&path] { Reader().parseFile(path, {}); }, testCase.room);
    }
}
