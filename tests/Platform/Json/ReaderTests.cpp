#include "Platform/Json/Reader.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Json/Coding.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

using namespace platform::json;

namespace {

const std::size_t pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

// A JSON text of exactly size bytes (at least 2) whose last byte closes its value: a string of filler when
// closedBy is '"', a number ending in 7 after leading blanks otherwise.
std::string textOfSize(std::size_t size, char closedBy) {
    if (closedBy == '"') {
        return "\"" + std::string(size - 2, 'x') + "\"";
    }
    return std::string(size - 2, ' ') + "-7";
}

TEST(ReaderFiles, TextsEndingAtAndAroundPageBoundariesRead) {
    fixture::TemporaryFolder folder;
    Reader reader;
    CodingContext context;
    // Exactly a page, a page less one byte, a last page with fewer free bytes than the parser reads past the
    // text, and a page and one byte.
    for (std::size_t size : {pageSize, pageSize - 1, pageSize - 10, pageSize + 1, 3 * pageSize}) {
        for (char closedBy : {'"', '7'}) {
            auto text = textOfSize(size, closedBy);
            auto path = folder / "text.json";
            platform::fs::writeFile(path, text);
            auto decoder = reader.parseFile(path, context);
            if (closedBy == '"') {
                EXPECT_EQ(decoder.decode<std::string>(), std::string(size - 2, 'x')) << size;
            } else {
                EXPECT_EQ(decoder.decode<int>(), -7) << size;
            }
        }
    }
}

TEST(ReaderFiles, ByteOrderMarkAndWideIntegersLeaveTheFileAsItIs) {
    fixture::TemporaryFolder folder;
    const std::string text = "\xEF\xBB\xBF{\"big\": 123456789012345678901234567890, \"small\": 7}";
    auto path = folder / "numbers.json";
    platform::fs::writeFile(path, text);
    Reader reader;
    CodingContext context;
    auto keys = reader.parseFile(path, context).container();
    EXPECT_EQ(keys.decode<double>("big"), 123456789012345678901234567890.0);
    EXPECT_EQ(keys.decode<int>("small"), 7);
    // The integer is rewritten in memory to be parsed, never in the file.
    EXPECT_EQ(platform::fs::readFile(path), text);
}

TEST(ReaderFiles, EmptyFilesAreNoJson) {
    fixture::TemporaryFolder folder;
    auto path = folder / "empty.json";
    platform::fs::writeFile(path, "");
    Reader reader;
    CodingContext context;
    try {
        reader.parseFile(path, context);
        FAIL() << "An empty file parsed";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    }
}

TEST(ReaderFiles, PipesAreReadToTheirEnd) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string text = R"({"names": ["a", "b"]})";
    ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(ends[1]);
    Reader reader;
    CodingContext context;
    auto names = reader.parseFile("/dev/fd/" + std::to_string(ends[0]), context)
                     .container()
                     .decode<std::vector<std::string>>("names");
    ::close(ends[0]);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

TEST(ReaderFiles, UnreadablePathsFailNamingTheirKind) {
    fixture::TemporaryFolder folder;
    Reader reader;
    CodingContext context;
    struct Case {
        std::filesystem::path path;
        platform::FileError::Code code;
    };
    for (const auto& [path, code] : {Case{folder / "missing.json", platform::FileError::Code::noSuchFile},
                                     Case{folder / "missing" / "page.json", platform::FileError::Code::noSuchFile},
                                     Case{folder.path(), platform::FileError::Code::readFailed}}) {
        try {
            reader.parseFile(path, context);
            ADD_FAILURE() << path;
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.code(), static_cast<long long>(code)) << path;
            EXPECT_EQ(error.path(), path.string());
        }
    }
}

// Many strings and numbers, so that a parse fills many pages of each of the reader's buffers.
std::string namesAndNumbers(std::size_t count, const std::string& prefix) {
    std::string names;
    std::string numbers;
    for (std::size_t index = 0; index < count; ++index) {
        names += (index ? ",\"" : "\"") + prefix + std::to_string(index) + "\"";
        numbers += (index ? "," : "") + std::to_string(index);
    }
    return "{\"names\": [" + names + "], \"numbers\": [" + numbers + "]}";
}

void expectNamesAndNumbers(const Decoder& decoder, std::size_t count, const std::string& prefix) {
    auto keys = decoder.container();
    auto names = keys.decode<std::vector<std::string>>("names");
    auto numbers = keys.decode<std::vector<int>>("numbers");
    ASSERT_EQ(names.size(), count);
    ASSERT_EQ(numbers.size(), count);
    for (std::size_t index = 0; index < count; ++index) {
        ASSERT_EQ(names[index], prefix + std::to_string(index));
        ASSERT_EQ(numbers[index], static_cast<int>(index));
    }
}

// A reader keeps in memory only what its last parse uses; texts of every size after it still read whole. The text
// of 700,000 names and numbers (about 19 MB) is long enough for buffers in huge pages.
TEST(ReaderFiles, LargerAndSmallerTextsFollowingEachOtherReadWhole) {
    fixture::TemporaryFolder folder;
    Reader reader;
    CodingContext context;
    for (std::size_t count : {60000, 300, 20000, 0, 700000, 90000, 5}) {
        auto prefix = "name" + std::to_string(count) + "-";
        auto text = namesAndNumbers(count, prefix);
        expectNamesAndNumbers(reader.parse(text, context), count, prefix);
        auto path = folder / "names.json";
        platform::fs::writeFile(path, text);
        expectNamesAndNumbers(reader.parseFile(path, context), count, prefix);
    }
}

} // namespace
