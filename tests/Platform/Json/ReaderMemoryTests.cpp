#include "Platform/Json/Reader.hpp"

#include "Platform/FileSystem.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/LittleAddressSpace.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace platform::json;

namespace {

// The read runs in a child process, so that the limit ends with it.
void expectsMemoryFailure(const std::function<void()>& read, std::size_t room) {
    EXPECT_EXIT(fixture::runWithLittleRoom(read, room), ::testing::ExitedWithCode(0), "");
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
