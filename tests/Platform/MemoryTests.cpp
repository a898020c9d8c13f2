#include "Platform/Memory.hpp"

#include <gtest/gtest.h>

#include <malloc.h>

#include <new>

TEST(Memory, LargeBlocksComeFromTheHeapAndStayThereOnceFreed) {
    platform::keepFreedMemoryForReuse();
    constexpr std::size_t blockSize = 8 << 20;
    auto mappedBlocks = ::mallinfo2().hblks;
    // Through a volatile pointer, so that the compiler cannot leave the allocation out.
    char* volatile block = static_cast<char*>(::operator new(blockSize));
    EXPECT_EQ(::mallinfo2().hblks, mappedBlocks);
    ::operator delete(block);
    // The freed block is kept for the next allocation rather than handed back.
    EXPECT_GE(::mallinfo2().fordblks, blockSize);
}
