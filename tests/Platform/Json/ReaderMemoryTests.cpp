#include "Platform/Json/Reader.hpp"

#include "Platform/FileSystem.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/LittleAddressSpace.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace platform::json;

namespace {

// A text of 4 MB: the parser's buffers for it take more than 60 MB.
std::string largeText() { return R"({"text": ")" + std::string(std::size_t{4} << 20, 't') + R"("})"; }

} // namespace

TEST(ReaderMemory, ParserBuffersThatCannotBeAllocatedFailAsAnyAllocation) {
    auto text = largeText();
    // Room for the reader's copy of the text, not for the parser's buffers.
    fixture::expectOutcomeWithLittleRoom([&text] { Reader().parse(text, {}); }, std::size_t{16} << 20,
                                         fixture::RoomOutcome::outOfMemory);
}

TEST(ReaderMemory, FilesThatCannotBeMappedOrParsedFailAsAnyAllocation) {
    struct Case {
        const char* name;
        std::size_t room;
    };
    // A file that cannot be mapped is read into a buffer instead, which the heap may still hold room for.
    const Case cases[] = {{"no room for the mapping", std::size_t{1} << 20},
                          {"room for the mapping alone", std::size_t{16} << 20}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The file is made, and removed, in the process that reads it.
        fixture::expectInFreshProcess(
            [room = testCase.room] {
                auto outcome = fixture::RoomOutcome::failed;
                {
                    fixture::TemporaryFolder folder;
                    auto path = folder / "large.json";
                    platform::fs::writeFile(path, largeText());
                    outcome = fixture::runWithLittleRoom([&path] { Reader().parseFile(path, {}); }, room);
                }
                return static_cast<int>(outcome);
            },
            static_cast<int>(fixture::RoomOutcome::outOfMemory));
    }
}
