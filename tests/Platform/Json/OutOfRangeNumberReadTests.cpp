// The parser reads integers only within 64 bits and numbers only within the range of doubles, and refuses a whole
// text with any other; the reader sets such numbers aside before parsing and puts them back in their places. These
// tests hold every number of a document read that way to what a plain read of the number's own text gives.

#include "Platform/Json/Coding.hpp"
#include "Platform/Json/CodingPath.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace platform::json;

namespace {

// What a plain read gives for a number, from its text alone: the nearest double where there is one; an integer
// where the text is an integer within the type's range, or a number whose nearest double is a whole one within it.
struct PlainNumber {
    std::optional<double> asDouble;
    std::optional<std::int64_t> asInt64;
    std::optional<std::uint64_t> asUInt64;
    // Beyond 64 bits for an integer, beyond the doubles for any number: a failure quotes the number as written.
    bool isOutsized = false;
};

PlainNumber plainRead(const std::string& text) {
    PlainNumber plain;
    double nearest = std::strtod(text.c_str(), nullptr);
    if (std::isfinite(nearest)) {
        plain.asDouble = nearest;
    }
    bool isNegative = text.front() == '-';
    if (text.find_first_of(".eE") == std::string::npos) {
        errno = 0;
        auto signedValue = std::strtoll(text.c_str(), nullptr, 10);
        if (errno == 0) {
            plain.asInt64 = signedValue;
        }
        if (isNegative) {
            if (plain.asInt64 == 0) {
                plain.asUInt64 = 0;
            }
        } else {
            errno = 0;
            auto unsignedValue = std::strtoull(text.c_str(), nullptr, 10);
            if (errno == 0) {
                plain.asUInt64 = unsignedValue;
            }
        }
        plain.isOutsized = !plain.asInt64 && !plain.asUInt64;
        return plain;
    }
    if (plain.asDouble && std::trunc(nearest) == nearest) {
        if (nearest >= -9223372036854775808.0 && nearest < 9223372036854775808.0) {
            plain.asInt64 = static_cast<std::int64_t>(nearest);
        }
        if (nearest >= 0 && nearest < 18446744073709551616.0) {
            plain.asUInt64 = static_cast<std::uint64_t>(nearest);
        }
    }
    plain.isOutsized = !plain.asDouble;
    return plain;
}

// Numbers the parser reads itself, integers beyond 64 bits and numbers beyond the doubles.
const std::vector<std::string>& numbers() {
    static const std::vector<std::string> texts = {
        // Read by the parser: they must keep their values beside the numbers set aside.
        "0", "-0", "7", "-1", "1.5", "-2.25e-3", "1e19", "123456789.0", "9223372036854775807", "-9223372036854775808",
        "9223372036854775808", "18446744073709551615", "1.7976931348623157e308", "-1.7976931348623157e308", "4.9e-324",
        "1e-400",
        // Integers beyond 64 bits, with a nearest double.
        "18446744073709551616", "-9223372036854775809", "99999999999999999999", "-18446744073709551616",
        "100000000000000000000000", "12345678901234567890123456789012345", "-1234567890123456789012345678901234567890",
        std::string("1") + std::string(308, '0'),
        // Beyond the doubles.
        std::string(309, '9'), std::string("-") + std::string(400, '9'), "1e400", "-1e400", "1E+309",
        "1.7976931348623159e308", "-2e308", "1e99999999999999999999", "0.1e310", "1.0e309"};
    return texts;
}

// Values that stand between the numbers: strings that look like numbers or end in escapes, keys of digits, and
// containers holding numbers of every kind, whose places must not be mistaken for those of the numbers read.
struct Filler {
    std::string json;
    // What it reads as, for a string: the pass that sets numbers aside leaves strings as they are.
    std::optional<std::string> text;
};

const std::vector<Filler>& fillers() {
    static const std::vector<Filler> values = {
        {R"("1e400")", "1e400"},
        {R"("\"-1e400")", "\"-1e400"},
        {R"("\\")", "\\"},
        {R"("x\\\"99999999999999999999999\\")", "x\\\"99999999999999999999999\\"},
        {R"({"1e400": [1e400, -5, "2"], "-18446744073709551616": -18446744073709551616})", std::nullopt},
        {"[[-1e309], 0.5, 7, 99999999999999999999]", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {R"("")", ""},
        {R"("\u0031e400")", "1e400"},
    };
    return values;
}

// Reads the number with every read and holds each to the plain read: its value, or a failure of the same kind at
// the number's own place, quoting the number as written where it lies beyond what the parser holds.
void expectPlainReads(const Decoder& value, const std::string& text, const std::vector<std::string>& path) {
    SCOPED_TRACE(text.substr(0, 60) + " at " + codingPathText(path));
    auto plain = plainRead(text);
    EXPECT_TRUE(isNumber(value.kind()));
    EXPECT_EQ(value.doubleIfReadable(), plain.asDouble);
    EXPECT_EQ(value.int64IfReadable(), plain.asInt64);
    auto expectRead = [&](const auto& expected, const auto& read) {
        try {
            auto readValue = read();
            ASSERT_TRUE(expected) << "read " << readValue << " where a plain read fails";
            EXPECT_EQ(readValue, *expected);
        } catch (const DecodingError& error) {
            EXPECT_FALSE(expected) << error.debugDescription();
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_EQ(error.codingPath(), path);
            if (plain.isOutsized) {
                EXPECT_NE(error.debugDescription().find("<" + text + ">"), std::string::npos)
                    << error.debugDescription().substr(0, 200);
            }
        }
    };
    expectRead(plain.asDouble, [&] { return value.decodeDouble(); });
    expectRead(plain.asInt64, [&] { return value.decodeInt64(); });
    expectRead(plain.asUInt64, [&] { return value.decodeUInt64(); });
}

} // namespace

// The reference itself: the cases where a plain read is known without computing it.
TEST(OutOfRangeNumberRead, ThePlainReadIsTheNearestDoubleAndTheIntegersInRange) {
    auto beyond = plainRead("18446744073709551616");
    EXPECT_EQ(beyond.asDouble, 18446744073709551616.0);
    EXPECT_FALSE(beyond.asInt64 || beyond.asUInt64);
    EXPECT_TRUE(beyond.isOutsized);
    auto largest = plainRead("18446744073709551615");
    EXPECT_EQ(largest.asUInt64, UINT64_MAX);
    EXPECT_FALSE(largest.asInt64 || largest.isOutsized);
    auto infinite = plainRead("-1e400");
    EXPECT_FALSE(infinite.asDouble || infinite.asInt64 || infinite.asUInt64);
    EXPECT_TRUE(infinite.isOutsized);
    auto whole = plainRead("1e19");
    EXPECT_EQ(whole.asUInt64, 10000000000000000000ull);
    EXPECT_FALSE(whole.asInt64 || whole.isOutsized);
    EXPECT_EQ(plainRead("-0").asUInt64, 0u);
}

// Each number alone, as the whole text and as a member's value.
TEST(OutOfRangeNumberRead, ANumberAloneReadsAsItsPlainRead) {
    for (const auto& text : numbers()) {
        Reader reader;
        CodingContext context;
        expectPlainReads(reader.parse(text, context), text, {});
        expectPlainReads(reader.parse(R"({"v": )" + text + "}", context).container().decoder("v"), text, {"v"});
    }
}

// All numbers in one array, between values that hold strings, escapes and numbers of every kind: each number read
// is its plain read, and each string reads as written.
TEST(OutOfRangeNumberRead, NumbersAmongOthersInAnArrayReadAsTheirPlainReads) {
    std::string json = "[";
    for (std::size_t index = 0; index < numbers().size(); ++index) {
        json += (index == 0 ? "" : ", ") + fillers()[index % fillers().size()].json + ", " + numbers()[index];
    }
    json += "]";
    Reader reader;
    CodingContext context;
    auto elements = reader.parse(json, context).unkeyedContainer();
    for (std::size_t index = 0; index < numbers().size(); ++index) {
        const auto& filler = fillers()[index % fillers().size()];
        if (filler.text) {
            EXPECT_EQ(elements.currentDecoder().decode<std::string>(), *filler.text);
        }
        elements.skip();
        expectPlainReads(elements.currentDecoder(), numbers()[index],
                         {std::string("[") + std::to_string(2 * index + 1) + "]"});
        elements.skip();
    }
    EXPECT_TRUE(elements.isAtEnd());
}

// The same in one object whose keys are made of digits and signs, read in an order of their own.
TEST(OutOfRangeNumberRead, NumbersAmongOthersInAnObjectReadAsTheirPlainReads) {
    auto numberKey = [](std::size_t index) { return "-1e400 " + std::to_string(index); };
    std::string json = "{";
    for (std::size_t index = 0; index < numbers().size(); ++index) {
        json += (index == 0 ? "\"" : ", \"") + std::to_string(index) + R"(e999": )" +
                fillers()[index % fillers().size()].json + ", \"" + numberKey(index) + "\": " + numbers()[index];
    }
    json += "}";
    Reader reader;
    CodingContext context;
    auto members = reader.parse(json, context).container();
    for (std::size_t index = numbers().size(); index-- > 0;) {
        expectPlainReads(members.decoder(numberKey(index)), numbers()[index], {numberKey(index)});
        if (const auto& text = fillers()[index % fillers().size()].text) {
            EXPECT_EQ(members.decode<std::string>(std::to_string(index) + "e999"), *text);
        }
    }
}
