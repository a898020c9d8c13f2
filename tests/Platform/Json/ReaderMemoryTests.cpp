#include "Platform/Json/Reader.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Support/FailingAllocation.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/LittleAddressSpace.hpp"
#include "Support/SanitizedBuild.hpp"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

using namespace platform::json;

namespace {

// A text of 4 MB: the parser's buffers for it take more than 60 MB.
std::string largeText() { return R"({"text": ")" + std::string(std::size_t{4} << 20, 't') + R"("})"; }

// Nested lists for the parser's depth stacks, texts for its strings and an integer beyond 64 bits, which it parses a
// second time: the text takes the parser through every buffer it allocates.
const std::string everyBufferText =
    R"({"names": ["Home", "Settings"], "numbers": [1, 2, 3], "big": 123456789012345678901234567890, )"
    R"("deep": [[["x"]]]})";

void expectEveryBufferTextDecoded(const Decoder& decoder) {
    auto keys = decoder.container();
    EXPECT_EQ(keys.decode<std::vector<std::string>>("names"), (std::vector<std::string>{"Home", "Settings"}));
    EXPECT_EQ(keys.decode<std::vector<int>>("numbers"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(keys.decode<double>("big"), 123456789012345678901234567890.0);
    EXPECT_EQ(keys.decode<std::vector<std::vector<std::vector<std::string>>>>("deep"),
              (std::vector<std::vector<std::vector<std::string>>>{{{"x"}}}));
}

} // namespace

TEST(ReaderMemory, ParserBuffersThatCannotBeAllocatedFailAsAnyAllocation) {
    SKIP_IF_SANITIZED_BUILD(fixture::sanitizedBuildLacks::addressSpaceLimit);
    auto text = largeText();
    // Room for the reader's copy of the text, not for the parser's buffers.
    fixture::expectOutcomeWithLittleRoom([&text] { Reader().parse(text, {}); }, std::size_t{16} << 20,
                                         fixture::RoomOutcome::outOfMemory);
}

TEST(ReaderMemory, FilesThatCannotBeMappedOrParsedFailAsAnyAllocation) {
    SKIP_IF_SANITIZED_BUILD(fixture::sanitizedBuildLacks::addressSpaceLimit);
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

// The parser asks for its buffers without throwing. Where any one allocation is refused, in turn, the parse either
// succeeds or fails as any allocation does, and the same reader parses the text whole afterwards: a parser that got
// some of its buffers is not left claiming the capacity for a text it lacks the rest for. A fresh reader allocates its
// parser's buffers; one that parsed a shorter text grows them.
TEST(ReaderMemory, AnAllocationRefusedAtAnyPointFailsTheParseAsAnyAllocationAndLeavesTheReaderWhole) {
    using fixture::FailingAllocation;
    struct Case {
        const char* name;
        FailingAllocation::Counted counted;
        bool hasParsedAShorterText;
    };
    const Case cases[] = {
        {"a fresh reader refused a buffer", FailingAllocation::Counted::withoutThrowing, false},
        {"a grown reader refused a buffer", FailingAllocation::Counted::withoutThrowing, true},
        {"a fresh reader refused any allocation", FailingAllocation::Counted::every, false},
        {"a grown reader refused any allocation", FailingAllocation::Counted::every, true},
    };
    for (const auto& testCase : cases) {
        bool hasStruck = true;
        for (int allocationsBefore = 0; hasStruck; ++allocationsBefore) {
            SCOPED_TRACE(std::string(testCase.name) + " at allocation " + std::to_string(allocationsBefore));
            Reader reader;
            if (testCase.hasParsedAShorterText) {
                reader.parse("[1]", {});
            }
            {
                FailingAllocation failing(allocationsBefore, testCase.counted);
                try {
                    expectEveryBufferTextDecoded(reader.parse(everyBufferText, {}));
                } catch (const std::bad_alloc&) {
                }
                hasStruck = failing.struck();
            }
            expectEveryBufferTextDecoded(reader.parse(everyBufferText, {}));
        }
    }
}
