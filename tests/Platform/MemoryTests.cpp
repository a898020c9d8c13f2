#include "Platform/Memory.hpp"
#include "Support/SanitizedBuild.hpp"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t mebibyte = std::size_t{1} << 20;

// Every byte of the buffer holds its index, modulo 251.
void fill(std::vector<unsigned char>& buffer) {
    for (std::size_t index = 0; index < buffer.size(); ++index) {
        buffer[index] = static_cast<unsigned char>(index % 251);
    }
}

using FilledBlocks = std::vector<std::unique_ptr<std::vector<unsigned char>>>;

// Adds count filled blocks of the given size, each allocated on its own.
void addFilledBlocks(FilledBlocks& blocks, int count, std::size_t size) {
    for (int added = 0; added < count; ++added) {
        blocks.push_back(std::make_unique<std::vector<unsigned char>>(size));
        fill(*blocks.back());
    }
}

// The number of heaps the allocator keeps, one for each arena it has made.
int heapCount() {
    char* text = nullptr;
    std::size_t size = 0;
    FILE* stream = ::open_memstream(&text, &size);
    ::malloc_info(0, stream);
    std::fclose(stream);
    std::string info(text, size);
    std::free(text);
    int count = 0;
    for (auto found = info.find("<heap nr="); found != std::string::npos; found = info.find("<heap nr=", found + 1)) {
        ++count;
    }
    return count;
}

bool isFilled(const std::vector<unsigned char>& buffer) {
    for (std::size_t index = 0; index < buffer.size(); ++index) {
        if (buffer[index] != index % 251) {
            return false;
        }
    }
    return true;
}

// Huge pages are only asked for: what memory holds before the request is kept, and memory handed out after it reads
// back what was written, in buffers of any alignment and in the heap alike.
TEST(HugePages, AskingForThemKeepsWhatMemoryHolds) {
    std::vector<unsigned char> large(9 * mebibyte + 123);
    fill(large);
    platform::memory::adviseHugePages(large.data(), large.size());
    platform::memory::adviseHugePages(large.data() + 1, 3 * mebibyte);
    EXPECT_TRUE(isFilled(large));

    FilledBlocks blocks;
    addFilledBlocks(blocks, 2000, 700);
    platform::memory::growHeapInHugePages(32 * mebibyte);
    addFilledBlocks(blocks, 2000, 700);
    platform::memory::growHeapInHugePages(32 * mebibyte);
    addFilledBlocks(blocks, 2000, 700);
    for (const auto& block : blocks) {
        ASSERT_TRUE(isFilled(*block));
    }
    EXPECT_TRUE(isFilled(large));
}

// A block of a mid-size text's parser buffer comes from the heap, and once freed it holds the small blocks taken
// after it without the heap growing.
TEST(FreedBlocks, AMidSizeBlockComesFromTheHeapAndIsReused) {
    SKIP_IF_SANITIZED_BUILD(fixture::sanitizedBuildLacks::heapLayout);
    platform::memory::configureAllocatorForOneShotRun();
    auto mappedBlocks = ::mallinfo2().hblks;
    auto* buffer = static_cast<char*>(::operator new(8 * mebibyte));
    std::memset(buffer, 1, 8 * mebibyte);
    EXPECT_EQ(::mallinfo2().hblks, mappedBlocks);
    // Something taken after it, as the decoded document is, keeps the freed block below the heap's top (once any
    // holes an earlier test left below it are filled).
    std::vector<std::unique_ptr<char[]>> above;
    do {
        above.push_back(std::make_unique<char[]>(700));
    } while (above.back().get() < buffer);
    ::operator delete(buffer);

    auto heapSize = ::mallinfo2().arena;
    FilledBlocks blocks;
    addFilledBlocks(blocks, 6000, 1000);
    EXPECT_EQ(::mallinfo2().arena, heapSize);
}

// A command's work thread, started after the set-up, takes its blocks from the main heap: the allocator makes no
// heap of its own for it. The setting holds only while no second thread has allocated, so the test runs in a process
// of its own.
TEST(AllocatorSetUp, AWorkThreadAllocatesFromTheMainHeap) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::memory::configureAllocatorForOneShotRun();
            std::thread([] {
                FilledBlocks blocks;
                addFilledBlocks(blocks, 100, 700);
            }).join();
            std::exit(heapCount() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
