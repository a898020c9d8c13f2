#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Writer.hpp"
#include "Support/LittleAddressSpace.hpp"
#include "Support/SanitizedBuild.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <stdexcept>
#include <string>

#include <malloc.h>
#include <unistd.h>

using namespace platform::json;

namespace {

std::string writeText(std::string_view text, InvalidTextHandling invalidText = InvalidTextHandling::fail) {
    return encodeToText(text, {}, invalidText);
}

struct Special {
    std::string text;
    std::string json;
};

const Special specials[] = {
    {"\"", "\\\""},         {"\\", "\\\\"},         {"\n", "\\n"},       {"\x01", "\\u0001"},
    {"\x1f", "\\u001f"},    {std::string(1, '\0'), "\\u0000"},           {"\x7f", "\x7f"},
    {" ", " "},             {"/", "/"},             {"\xC3\xA9", "\xC3\xA9"},
    {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},       {"\xff", "\xEF\xBF\xBD"}, {"\xc3", "\xEF\xBF\xBD"},
};

} // namespace

// Text is copied a word at a time up to the first byte that needs care: each such byte must be found wherever it
// falls in a word, in the last partial word, or right after another one.
TEST(JsonWriter, EveryCharacterNeedingCareIsFoundAtEveryPlace) {
    for (const auto& special : specials) {
        for (std::size_t size = 0; size <= 20; ++size) {
            for (std::size_t place = 0; place <= size; ++place) {
                std::string before(place, 'a');
                std::string after(size - place, 'z');
                for (const auto& repeat : {special.text, special.text + special.text}) {
                    auto expected = "\"" + before + special.json + (repeat.size() > special.text.size() ? special.json : "") +
                                    after + "\"";
                    EXPECT_EQ(writeText(before + repeat + after, InvalidTextHandling::replace), expected)
                        << "place " << place << " of " << size;
                }
            }
        }
    }
}

// Short keys are checked and copied whole, by another path than the rest of the text: a byte needing care sends
// the key to the careful path wherever it falls.
TEST(JsonWriter, EveryCharacterNeedingCareIsFoundInKeys) {
    for (const auto& special : specials) {
        for (std::size_t size = 0; size <= 18; ++size) {
            for (std::size_t place = 0; place <= size; ++place) {
                auto key = std::string(place, 'k') + special.text + std::string(size - place, 'y');
                auto encode = [&key](Encoder& encoder) {
                    auto keys = encoder.container();
                    keys.encode("first", 0);
                    keys.encode(key, 1);
                };
                TextBuffer output;
                appendEncoded(output, EncodeFunction(encode), {}, InvalidTextHandling::replace);
                EXPECT_EQ(output.text(), "{\"first\":0,\"" + std::string(place, 'k') + special.json +
                                             std::string(size - place, 'y') + "\":1}")
                    << "place " << place << " of " << size;
            }
        }
    }
}

TEST(JsonWriter, LongTextGrowsTheOutputWhileEscaping) {
    std::string text;
    std::string expected = "\"";
    for (int index = 0; index < 20000; ++index) {
        text += index % 2 == 0 ? "\x02" : "plain text \xE2\x82\xAC ";
        expected += index % 2 == 0 ? "\\u0002" : "plain text \xE2\x82\xAC ";
    }
    expected += "\"";
    EXPECT_EQ(writeText(text), expected);
}

TEST(JsonWriter, FailureLeavesTheOutputAsItWas) {
    TextBuffer output;
    appendEncodedText(output, std::vector<std::string>{"kept"});
    EXPECT_THROW(appendEncodedText(output, std::vector<std::string>{std::string(5000, 'x'), "bad \xff"}),
                 EncodingError);
    EXPECT_EQ(output.text(), R"(["kept"])");
    appendEncodedText(output, 1);
    EXPECT_EQ(output.text(), R"(["kept"]1)");
}

// Whole numbers are written without to_chars for doubles where that gives the same text.
TEST(JsonWriter, WholeDoublesAreWrittenAsToCharsWritesThem) {
    auto toChars = [](double number) {
        char buffer[32];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, number).ptr);
    };
    for (int whole = -200000; whole <= 200000; ++whole) {
        auto number = static_cast<double>(whole);
        ASSERT_EQ(encodeToText(number), toChars(number)) << whole;
    }
    for (double number : {-0.0, 0.5, -99999.5, 99999.99999999999, 1e5, -1e5, 1e6, 4294967296.0, 1e300}) {
        EXPECT_EQ(encodeToText(number), toChars(number)) << number;
    }
    EXPECT_EQ(encodeToText(-0.0), "-0");
}

// A limited buffer refuses a value that would take it past its limit and keeps what it holds, also when room it
// made earlier, before its limit was lowered, would hold the value.
TEST(JsonWriter, ALimitedBufferRefusesTextBeyondItsLimit) {
    TextBuffer output;
    appendEncodedText(output, std::string(5000, 'x'));
    output.clear();
    output.limitSize(1000);
    appendEncodedText(output, std::vector<std::string>{"kept"});
    for (const auto& text : {std::string(2000, 'x'), std::string(992, 'x')}) {
        try {
            appendEncodedText(output, text);
            FAIL() << "not refused: " << text.size();
        } catch (const TextLimitError& error) {
            EXPECT_EQ(error.limit(), 1000u);
        }
        EXPECT_EQ(output.text(), R"(["kept"])");
    }
    EXPECT_THROW(output.append(std::string(993, 'x')), TextLimitError);
    output.append(std::string(992, 'x'));
    EXPECT_EQ(output.size(), 1000u);
}

// Growing to its limit, a buffer takes no more room than its limit and never holds its text twice: with room for a
// little more than its limit, it takes text up to that limit, and the block it holds then is no larger than the limit,
// whatever steps it grows by: growing fourfold from a megabyte would reach a limit of 256 MiB without being held to
// it, and this one it passes.
TEST(JsonWriter, ABufferGrowingToItsLimitNeedsNoMoreRoomThanThat) {
    SKIP_IF_SANITIZED_BUILD(fixture::sanitizedBuildLacks::addressSpaceLimit);
    constexpr std::size_t limit = std::size_t{200} << 20;
    auto fill = [] {
        TextBuffer output;
        output.limitSize(limit);
        std::string piece(std::size_t{1} << 20, 'x');
        while (output.size() + piece.size() <= limit) {
            output.append(piece);
        }
        auto held = ::malloc_usable_size(const_cast<char*>(output.text().data()));
        if (held > limit + static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {
            throw std::runtime_error("the buffer holds " + std::to_string(held) + " bytes");
        }
    };
    fixture::expectOutcomeWithLittleRoom(fill, limit + (std::size_t{40} << 20), fixture::RoomOutcome::succeeded);
}

// Growing fourfold as it fills, a limited buffer still takes a long value that comes close to its limit.
TEST(JsonWriter, ALimitedBufferWritesUpToItsLimit) {
    TextBuffer output;
    output.limitSize(100'000);
    std::vector<std::string> texts(1000, std::string(90, 'x'));
    appendEncodedText(output, texts);
    const std::size_t written = 2 + 1000 * 92 + 999;
    EXPECT_EQ(output.size(), written);
    EXPECT_THROW(appendEncodedText(output, std::string(10'000, 'x')), TextLimitError);
    EXPECT_EQ(output.size(), written);
}

// Once large, a buffer grows by doubling, so that the room it takes stays within twice its text: growing fourfold,
// the buffer that holds the text of a screen of hundreds of megabytes would take up to four times that.
TEST(JsonWriter, ALargeBufferAtMostDoublesAsItGrows) {
    TextBuffer output;
    const std::string piece(std::size_t{1} << 20, 'x');
    while (output.capacity() < TextBuffer::largeCapacity) {
        output.append(piece);
    }
    for (int step = 0; step < 2; ++step) {
        auto capacity = output.capacity();
        while (output.capacity() == capacity) {
            output.append(piece);
        }
        EXPECT_LE(output.capacity(), 2 * capacity) << capacity;
    }
}
